/*
 * Finds a resource by walking the table from its start; the first entry with the number wins.
 */
#include "platform/Resources.h"

namespace platform {

std::span<const uint8_t> FindResource(uint32_t number) {
  for (size_t i = 0; i < PROGRAM_RESOURCE_COUNT; ++i)
    if (PROGRAM_RESOURCES[i].number == number)
      return {PROGRAM_RESOURCES[i].bytes, PROGRAM_RESOURCES[i].size};
  return {};
}

}  // namespace platform
