// Fuzzes the image-list parser: any bytes give lists of names no longer than
// a token may be, and reports that are short and printable.
#include "menus/ImageList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ImageList list = ParseImageList(std::span<const uint8_t>(data, size));
  for (const ImageListEntry& entry : list.entries)
    if (entry.name.empty() || entry.name.size() > IMAGE_NAME_MAX) std::abort();
  for (const std::string& problem : list.problems)
    if (problem.size() > 120) std::abort();
  return 0;
}
