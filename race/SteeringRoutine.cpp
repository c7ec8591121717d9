#include "race/SteeringRoutine.h"

#include <algorithm>
#include <cmath>

#include "platform/emu/Input.h"
#include "race/RaceGlobals.h"
#include "race/Riders.h"

namespace {

constexpr int AHEAD = 4;  // path points
constexpr float TURN_DEAD_ZONE = 0.1f;
constexpr float WIDE_TURN = 0.5f;
constexpr float FLIGHT_HEIGHT = 150.0f;  // above the path, clear of its hills
constexpr float HEIGHT_CAP = 940.0f;     // under the ceiling
constexpr float PITCH_DEAD_ZONE = 0.05f;
constexpr float MAX_PITCH = 0.4f;

}  // namespace

std::vector<int> SteeringKeys(const PlayerRider& rider, const std::vector<ObjectFrame>& path) {
  namespace input = platform::input;
  if (path.empty()) return {};
  const ObjectFrame& f = rider.riderModel.frame;
  const int last = static_cast<int>(path.size()) - 1;
  const int point = std::clamp(rider.pathPoint, 0, last);
  const int aim = point == last ? AHEAD % (last + 1) : std::min(point + AHEAD, last);
  const Vec3& target = path[size_t(aim)].position;
  const Vec3 d = target.Minus(f.position);
  const float flat = std::sqrt(d.x * d.x + d.z * d.z) + 1.0f;
  // The frame's right axis is the heading; above 0 the aim lies to the left.
  const float side = (f.right.x * d.z - f.right.z * d.x) / flat;
  std::vector<int> keys{std::fabs(side) > WIDE_TURN ? 'Z' : 'A'};
  if (side > TURN_DEAD_ZONE) keys.push_back(input::VK_LEFT);
  if (side < -TURN_DEAD_ZONE) keys.push_back(input::VK_RIGHT);
  // With the keys unswapped, UP raises the nose.
  const float climb = std::fmin(target.y + FLIGHT_HEIGHT, HEIGHT_CAP) - f.position.y;
  const float wanted = std::clamp(climb / flat, -MAX_PITCH, MAX_PITCH);
  if (f.right.y < wanted - PITCH_DEAD_ZONE) keys.push_back(input::VK_UP);
  if (f.right.y > wanted + PITCH_DEAD_ZONE) keys.push_back(input::VK_DOWN);
  return keys;
}

std::vector<int> SteeringKeys(const PlayerRider& rider) {
  return SteeringKeys(rider, pathPoints);
}
