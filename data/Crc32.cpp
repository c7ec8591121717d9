#include "data/Crc32.h"

namespace {

uint32_t crcTable[256];
uint32_t crcTablePolynomial = 0;
bool crcTableBuilt = false;

void BuildCrcTable(uint32_t polynomial) {
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t entry = i << 24;
    for (int bit = 0; bit < 8; ++bit)
      entry = (entry & 0x80000000u) ? (entry << 1) ^ polynomial : entry << 1;
    crcTable[i] = entry;
  }
  crcTablePolynomial = polynomial;
  crcTableBuilt = true;
}

}  // namespace

uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t polynomial) {
  if (!crcTableBuilt || crcTablePolynomial != polynomial) BuildCrcTable(polynomial);
  uint32_t reg = 0xFFFFFFFFu;
  for (uint8_t b : bytes) reg = (reg << 8) ^ crcTable[(reg >> 24) ^ b];
  return ~reg;
}
