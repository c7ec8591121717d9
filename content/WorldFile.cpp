/*
 * Puts finished bytes or pictures into the world folder and reports failures on stderr. Pictures
 * are encoded in memory first, so one that cannot be encoded leaves the file on disk untouched.
 */
#include "content/WorldFile.h"

#include <cstdio>

#include "platform/Files.h"
#include "platform/Report.h"
#include "platform/image/Codecs.h"

namespace content {

bool WriteWorldFile(const std::string& folder, const std::string& name,
                    const std::vector<uint8_t>& bytes) {
  const std::string path = platform::files::Resolve(name, folder);
  if (!platform::files::ReplacePath(path, bytes)) {
    std::fprintf(stderr, "zephrin-content: cannot write %s\n", platform::ShownText(path).c_str());
    return false;
  }
  return true;
}

bool WriteWorldPicture(const std::string& folder, const std::string& name,
                       const platform::image::Image& picture) {
  std::vector<uint8_t> bytes;
  std::string error;
  // The ending alone picks the format, and case counts: "a.tga" is written as TGA, while "a.TGA"
  // or any other name becomes a BMP.
  const bool tga = name.size() > 4 && name.compare(name.size() - 4, 4, ".tga") == 0;
  const bool encoded = tga ? platform::image::EncodeTga(picture, true, bytes, error)
                           : platform::image::EncodeBmp(picture, bytes, error);
  if (!encoded) {
    std::fprintf(stderr, "zephrin-content: %s: %s\n", name.c_str(), error.c_str());
    return false;
  }
  return WriteWorldFile(folder, name, bytes);
}

}  // namespace content
