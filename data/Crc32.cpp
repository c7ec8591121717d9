/*
 * Computes a CRC-32 eight bytes at a time, then byte by byte for the rest. All calls share one set
 * of tables, which holds a single polynomial, so alternating between two rebuilds it on each
 * switch.
 */
#include "data/Crc32.h"

#include <bit>
#include <cstring>

namespace {

// Slicing by eight: table[k][b] is the register change of the byte b followed
// by k zero bytes, so that eight bytes are folded in with eight look-ups.
uint32_t crcTable[8][256];
uint32_t crcTablePolynomial = 0;
// A separate flag is needed because 0 could itself be the polynomial asked for.
bool crcTableBuilt = false;

void BuildCrcTable(uint32_t polynomial) {
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t entry = i << 24;
    for (int bit = 0; bit < 8; ++bit)
      entry = (entry & 0x80000000u) ? (entry << 1) ^ polynomial : entry << 1;
    crcTable[0][i] = entry;
  }
  for (int k = 1; k < 8; ++k) {
    for (uint32_t i = 0; i < 256; ++i) {
      const uint32_t previous = crcTable[k - 1][i];
      // Appends one zero byte to the previous entry, so table k - 1 must be complete before table
      // k.
      crcTable[k][i] = (previous << 8) ^ crcTable[0][previous >> 24];
    }
  }
  crcTablePolynomial = polynomial;
  crcTableBuilt = true;
}

uint32_t LoadBigEndian32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap32(v);
  return v;
}

}  // namespace

uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t polynomial) {
  if (!crcTableBuilt || crcTablePolynomial != polynomial) BuildCrcTable(polynomial);
  const auto& t = crcTable;
  uint32_t reg = 0xFFFFFFFFu;
  const uint8_t* p = bytes.data();
  size_t left = bytes.size();
  for (; left >= 8; left -= 8, p += 8) {
    // The register overlaps only the first four bytes. The first byte has seven after it, hence
    // t[7].
    const uint32_t high = reg ^ LoadBigEndian32(p);
    const uint32_t low = LoadBigEndian32(p + 4);
    reg = t[7][high >> 24] ^ t[6][(high >> 16) & 0xFF] ^ t[5][(high >> 8) & 0xFF] ^
          t[4][high & 0xFF] ^ t[3][low >> 24] ^ t[2][(low >> 16) & 0xFF] ^ t[1][(low >> 8) & 0xFF] ^
          t[0][low & 0xFF];
  }
  // Empty input skips both loops and gives 0.
  for (; left > 0; --left, ++p) reg = (reg << 8) ^ t[0][(reg >> 24) ^ *p];
  return ~reg;
}
