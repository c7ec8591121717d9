#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

// The program's own resources, found by number: the bytes of a file the
// build compiled into the program.
struct ProgramResource {
  uint32_t number;
  const uint8_t* bytes;
  size_t size;
};

// The table the program carries. The build generates it (the game's height
// maps) into a library that every program of the game links.
extern const ProgramResource PROGRAM_RESOURCES[];
extern const size_t PROGRAM_RESOURCE_COUNT;

// The bytes of resource `number`; empty when the program has no such resource.
std::span<const uint8_t> FindResource(uint32_t number);

}  // namespace platform
