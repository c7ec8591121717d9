/*
 * ReadPointFile loads a file's bytes and hands them as text to ParsePointFile, which collects
 * points until a number fails or the limit is met.
 */
#include "race/PointFile.h"

#include <cstdint>

#include "platform/Files.h"
#include "race/TextTokens.h"
#include "race/TrackLimits.h"

std::vector<Vec3> ParsePointFile(std::string_view text, bool* overLimit) {
  std::vector<Vec3> points;
  TokenReader reader(text);
  Vec3 p;
  bool more = false;
  // A point cut short ends the loop before it is stored, so a half-read p never reaches the list.
  while (reader.NextFloat(p.z) && reader.NextFloat(p.y) && reader.NextFloat(p.x)) {
    // Tested with one more whole point in hand, so exactly MAX_TRACK_POINTS points are not over
    // the limit.
    more = points.size() == MAX_TRACK_POINTS;
    if (more) break;
    points.push_back(p);
  }
  if (overLimit) *overLimit = more;
  return points;
}

std::vector<Vec3> ReadPointFile(const std::string& name) {
  std::vector<uint8_t> bytes;
  if (!platform::files::ReadAll(name, bytes, {MAX_POINT_FILE_SIZE, "a point file"}, "POINTS"))
    return {};
  bool overLimit = false;
  std::vector<Vec3> points = ParsePointFile(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &overLimit);
  if (overLimit) ReportOverLimit("POINTS\\" + name, MAX_TRACK_POINTS, "points");
  return points;
}
