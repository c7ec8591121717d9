// Fuzzes the image-list parser: any bytes give names of one token each, never
// empty and never longer than a name may be, in the three lists only, no more
// of them than a file may name, and reports that stay short and printable.
// Seeds: world/int/*.int
#include "menus/widgets/ImageList.h"

#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ImageList list = ParseImageList(std::span<const uint8_t>(data, size));
  FUZZ_CHECK(list.entries.size() <= IMAGE_LIST_MAX, "%zu names kept", list.entries.size());
  for (const ImageListEntry& entry : list.entries) {
    FUZZ_CHECK(!entry.name.empty() && entry.name.size() <= IMAGE_NAME_MAX,
               "a name of %zu characters", entry.name.size());
    FUZZ_CHECK(entry.list == WIDGET_ON_FREE || entry.list == WIDGET_ON_MOUSE ||
                   entry.list == WIDGET_ON_CLICK,
               "a name in list %d", int(entry.list));
    for (char c : entry.name)
      FUZZ_CHECK(c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\0',
                 "a separator inside the name");
  }
  for (const std::string& problem : list.problems) {
    FUZZ_CHECK(problem.size() <= 100, "a report of %zu characters", problem.size());
    for (char c : problem) FUZZ_CHECK(c >= 32 && c < 127, "an unprintable byte in a report");
  }
  return 0;
}
