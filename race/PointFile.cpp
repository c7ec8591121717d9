#include "race/PointFile.h"

#include <cstdint>

#include "platform/Files.h"
#include "race/TextTokens.h"

std::vector<Vec3> ParsePointFile(std::string_view text) {
  std::vector<Vec3> points;
  TokenReader reader(text);
  Vec3 p;
  while (reader.NextFloat(p.z) && reader.NextFloat(p.y) && reader.NextFloat(p.x))
    points.push_back(p);
  return points;
}

std::vector<Vec3> ReadPointFile(const std::string& name) {
  std::vector<uint8_t> bytes;
  if (!platform::files::ReadAll(name, bytes, "POINTS")) return {};
  return ParsePointFile(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
