#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Writes an 8-bit RGB picture (top row first, 3 bytes a pixel) as a PNG
// file, into a regular file only (files::OpenForWriting): a FIFO or a device
// there is not opened. False, with the reason on stderr, when it cannot.
bool WritePng(const std::string& path, uint32_t width, uint32_t height,
              const std::vector<uint8_t>& rgb);

// Reads a PNG file into 8-bit RGB (alpha dropped, top row first).
bool ReadPng(const std::string& path, uint32_t* width, uint32_t* height, std::vector<uint8_t>* rgb);

}  // namespace platform
