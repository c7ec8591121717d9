#pragma once

#include <cstdint>
#include <span>

// The polynomial every check value of the data files is computed with.
constexpr uint32_t CRC_POLYNOMIAL = 0x04C11DB7u;

// CRC-32 processed most significant bit first, register starting at all ones,
// result complemented (the kind published as CRC-32/BZIP2 for this polynomial).
// The tables are built on first use and again whenever another polynomial is
// asked for.
uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t polynomial);
