// zephrin-resources OUT.cpp: writes the program's resource table, the 17
// height-map bitmaps as numbered byte arrays, as C++ source the game links.
#include <cstdio>
#include <string>
#include <vector>

#include "content/HeightMaps.h"
#include "platform/Files.h"

// Builds the whole source text in memory and hands it over in one call at the end, so a picture
// that fails to encode leaves the output path untouched. Returns 2 for wrong usage and 1 when
// encoding or writing fails.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zephrin-resources OUT.cpp\n");
    return 2;
  }
  std::string text =
      "// Made by zephrin-resources from the sample world's height maps.\n"
      "#include \"platform/Resources.h\"\n\nnamespace platform {\n\nnamespace {\n\n";
  // Holds one short piece at a time; the longest, a table row with a ten-digit number, takes about
  // 40 characters.
  char buffer[64];
  for (int track = 1; track <= content::HEIGHT_MAP_COUNT; ++track) {
    std::vector<uint8_t> bmp;
    std::string error;
    if (!platform::image::EncodeBmp(content::HeightMapPicture(track), bmp, error)) {
      std::fprintf(stderr, "zephrin-resources: %s\n", error.c_str());
      return 1;
    }
    std::snprintf(buffer, sizeof buffer, "const uint8_t MAP_%d[] = {", track);
    text += buffer;
    for (size_t i = 0; i < bmp.size(); ++i) {
      // Index 0 also breaks the line, so the bytes start below the opening brace, 24 to a row.
      if (i % 24 == 0) text += "\n   ";
      std::snprintf(buffer, sizeof buffer, " %u,", bmp[i]);
      text += buffer;
    }
    text += "\n};\n\n";
  }
  text += "}  // namespace\n\nextern const ProgramResource PROGRAM_RESOURCES[] = {\n";
  for (int track = 1; track <= content::HEIGHT_MAP_COUNT; ++track) {
    std::snprintf(buffer, sizeof buffer, "    {%u, MAP_%d, sizeof MAP_%d},\n",
                  content::HeightMapResource(track), track, track);
    text += buffer;
  }
  // The generated definitions say extern because a const at namespace scope is otherwise private
  // to its own source file in C++.
  text += "};\nextern const size_t PROGRAM_RESOURCE_COUNT = " +
          std::to_string(content::HEIGHT_MAP_COUNT) + ";\n\n}  // namespace platform\n";
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  return platform::files::ReplacePath(argv[1], {bytes, text.size()}) ? 0 : 1;
}
