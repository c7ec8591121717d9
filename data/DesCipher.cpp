#include "data/DesCipher.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "shell/Random.h"

namespace {

// The published tables; bit 1 is the most significant bit of the first byte.
constexpr uint8_t INITIAL_PERMUTATION[64] = {
    58, 50, 42, 34, 26, 18, 10, 2,  60, 52, 44, 36, 28, 20, 12, 4,  62, 54, 46, 38, 30, 22,
    14, 6,  64, 56, 48, 40, 32, 24, 16, 8,  57, 49, 41, 33, 25, 17, 9,  1,  59, 51, 43, 35,
    27, 19, 11, 3,  61, 53, 45, 37, 29, 21, 13, 5,  63, 55, 47, 39, 31, 23, 15, 7};

constexpr uint8_t PERMUTED_CHOICE_1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
                                           10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
                                           63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
                                           14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

constexpr uint8_t PERMUTED_CHOICE_2[48] = {
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
    41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

constexpr uint8_t KEY_SHIFTS[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

constexpr uint8_t PERMUTATION_P[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23,
                                       26, 5, 18, 31, 10, 2,  8,  24, 14, 32, 27,
                                       3,  9, 19, 13, 30, 6,  22, 11, 4,  25};

constexpr uint8_t S_BOXES[8][4][16] = {{{14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7},
                                        {0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3, 8},
                                        {4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0},
                                        {15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10, 0, 6, 13}},
                                       {{15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10},
                                        {3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11, 5},
                                        {0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15},
                                        {13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0, 5, 14, 9}},
                                       {{10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8},
                                        {13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15, 1},
                                        {13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7},
                                        {1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11, 5, 2, 12}},
                                       {{7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15},
                                        {13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14, 9},
                                        {10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4},
                                        {3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12, 7, 2, 14}},
                                       {{2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9},
                                        {14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8, 6},
                                        {4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14},
                                        {11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10, 4, 5, 3}},
                                       {{12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11},
                                        {10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3, 8},
                                        {9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6},
                                        {4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6, 0, 8, 13}},
                                       {{4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1},
                                        {13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8, 6},
                                        {1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2},
                                        {6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14, 2, 3, 12}},
                                       {{13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7},
                                        {1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9, 2},
                                        {7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8},
                                        {2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3, 5, 6, 11}}};

// The working tables: the two permutations by nibble (16 nibble positions x
// 16 nibble values, each the permuted 8 bytes as one big-endian word), and
// the S-boxes combined with P (8 boxes x 64 inputs).
struct DesTables {
  uint64_t initial[16][16];
  uint64_t final[16][16];
  uint32_t sp[8][64];
};

DesTables tables;
bool tablesBuilt = false;
uint8_t subkeys[16][8];  // 8 six-bit groups per round

// Output bit j (1 = most significant of `outBits`) is input bit table[j - 1]
// (1 = most significant of `inBits`).
uint64_t Permute(uint64_t in, int inBits, const uint8_t* table, int outBits) {
  uint64_t out = 0;
  for (int j = 0; j < outBits; ++j) out |= ((in >> (inBits - table[j])) & 1u) << (outBits - 1 - j);
  return out;
}

uint64_t LoadBigEndian(std::span<const uint8_t, 8> bytes) {
  uint64_t v = 0;
  for (uint8_t b : bytes) v = (v << 8) | b;
  return v;
}

void StoreBigEndian(uint64_t v, std::span<uint8_t, 8> bytes) {
  for (int i = 7; i >= 0; --i, v >>= 8) bytes[i] = static_cast<uint8_t>(v);
}

uint64_t ApplyNibbleTable(const uint64_t (&table)[16][16], uint64_t in) {
  uint64_t out = 0;
  for (int pos = 0; pos < 16; ++pos) out |= table[pos][(in >> (60 - 4 * pos)) & 0xF];
  return out;
}

uint32_t RotateRight(uint32_t v, int n) {
  return (v >> n) | (v << (32 - n));
}
uint32_t RotateLeft(uint32_t v, int n) {
  return (v << n) | (v >> (32 - n));
}

// The round function: the expansion is taken from two rotations of R, each
// six-bit group is mixed with its subkey group and looked up in the
// combined S-box and P table.
uint32_t RoundFunction(uint32_t r, const uint8_t (&key)[8]) {
  const uint32_t right = RotateRight(r, 1);
  uint32_t f = tables.sp[0][((right >> 26) ^ key[0]) & 0x3F];
  for (int g = 1; g < 7; ++g) f |= tables.sp[g][((right >> (26 - 4 * g)) ^ key[g]) & 0x3F];
  f |= tables.sp[7][(RotateLeft(r, 1) ^ key[7]) & 0x3F];
  return f;
}

uint32_t LoadLittleEndian32(const uint8_t* p) {
  return p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

void StoreLittleEndian32(uint32_t v, uint8_t* p) {
  for (int i = 0; i < 4; ++i, v >>= 8) p[i] = static_cast<uint8_t>(v);
}

// Both directions: the rounds run on the two words without swapping between
// them; `decipher` swaps first and runs the subkeys backwards, enciphering
// swaps once at the end.
void CipherBlock(std::span<uint8_t, 8> block, bool decipher) {
  uint8_t half[8];
  StoreBigEndian(ApplyNibbleTable(tables.initial, LoadBigEndian(block)), half);
  uint32_t w0 = LoadLittleEndian32(half);
  uint32_t w1 = LoadLittleEndian32(half + 4);
  if (decipher) std::swap(w0, w1);
  for (int step = 0; step < 16; ++step) {
    const int round = decipher ? 15 - step : step;
    if (round % 2 == 0)
      w0 ^= RoundFunction(w1, subkeys[round]);
    else
      w1 ^= RoundFunction(w0, subkeys[round]);
  }
  if (!decipher) std::swap(w0, w1);
  StoreLittleEndian32(w0, half);
  StoreLittleEndian32(w1, half + 4);
  StoreBigEndian(ApplyNibbleTable(tables.final, LoadBigEndian(half)), block);
}

}  // namespace

void DesStart() {
  if (tablesBuilt) return;
  uint8_t finalPermutation[64];
  for (int i = 0; i < 64; ++i)
    finalPermutation[INITIAL_PERMUTATION[i] - 1] = static_cast<uint8_t>(i + 1);
  for (int pos = 0; pos < 16; ++pos) {
    for (uint64_t v = 0; v < 16; ++v) {
      const uint64_t in = v << (60 - 4 * pos);
      tables.initial[pos][v] = Permute(in, 64, INITIAL_PERMUTATION, 64);
      tables.final[pos][v] = Permute(in, 64, finalPermutation, 64);
    }
  }
  for (int s = 0; s < 8; ++s) {
    for (int j = 0; j < 64; ++j) {
      const int row = ((j >> 4) & 2) | (j & 1);
      const int column = (j >> 1) & 0xF;
      const uint64_t out = uint64_t{S_BOXES[s][row][column]} << (28 - 4 * s);
      tables.sp[s][j] = static_cast<uint32_t>(Permute(out, 32, PERMUTATION_P, 32));
    }
  }
  tablesBuilt = true;
}

void DesLoadKey(const CipherKey& key) {
  const uint64_t cd = Permute(LoadBigEndian(key), 64, PERMUTED_CHOICE_1, 56);
  uint32_t c = static_cast<uint32_t>(cd >> 28) & 0x0FFFFFFFu;
  uint32_t d = static_cast<uint32_t>(cd) & 0x0FFFFFFFu;
  for (int round = 0; round < 16; ++round) {
    for (int i = 0; i < KEY_SHIFTS[round]; ++i) {
      c = ((c << 1) | (c >> 27)) & 0x0FFFFFFFu;
      d = ((d << 1) | (d >> 27)) & 0x0FFFFFFFu;
    }
    const uint64_t sub = Permute((uint64_t{c} << 28) | d, 56, PERMUTED_CHOICE_2, 48);
    for (int g = 0; g < 8; ++g)
      subkeys[round][g] = static_cast<uint8_t>((sub >> (42 - 6 * g)) & 0x3F);
  }
}

void DesEncryptBlock(std::span<uint8_t, 8> block) {
  CipherBlock(block, false);
}

void DesDecryptBlock(std::span<uint8_t, 8> block) {
  CipherBlock(block, true);
}

void DesStop() {
  std::memset(&tables, 0, sizeof tables);
  std::memset(subkeys, 0, sizeof subkeys);
  tablesBuilt = false;
}

int DesCbcEncrypt(std::span<const uint8_t> plain, std::span<uint8_t> out, const CipherKey& key) {
  const size_t n = plain.size();
  if (n > size_t{INT_MAX} - 8) return -1;
  const size_t r = n % 8;
  const size_t length = n - r + 8;
  if (out.size() < length) return static_cast<int>(length);

  DesStart();
  DesLoadKey(key);
  uint8_t chain[8] = {};
  // The work block keeps the last cipher block, which becomes the filler of
  // a short last block; the reader never looks at those bytes.
  uint8_t work[8] = {};
  auto emit = [&](size_t offset) {
    for (int i = 0; i < 8; ++i) work[i] ^= chain[i];
    DesEncryptBlock(work);
    std::memcpy(chain, work, 8);
    std::memcpy(out.data() + offset, work, 8);
  };
  size_t offset = 0;
  for (; offset + 8 <= n; offset += 8) {
    std::memcpy(work, plain.data() + offset, 8);
    emit(offset);
  }
  if (r > 0) {
    std::memcpy(work, plain.data() + offset, r);
    work[7] = static_cast<uint8_t>(r);
  } else {
    // A whole last block is followed by one of seven random bytes and a zero count.
    for (int i = 0; i < 7; ++i) work[i] = static_cast<uint8_t>(NextRandom() & 0xFF);
    work[7] = 0;
  }
  emit(offset);
  DesStop();
  return static_cast<int>(length);
}

int DesCbcDecrypt(std::span<const uint8_t> cipher, std::span<uint8_t> out, const CipherKey& key) {
  if (cipher.size() < 8) return 0;
  if (cipher.size() > size_t{INT_MAX}) return -1;
  const size_t whole = cipher.size() - cipher.size() % 8;
  if (out.size() < whole) return static_cast<int>(whole);

  DesStart();
  DesLoadKey(key);
  uint8_t chain[8] = {};
  for (size_t offset = 0; offset < whole; offset += 8) {
    uint8_t work[8];
    std::memcpy(work, cipher.data() + offset, 8);
    DesDecryptBlock(work);
    for (int i = 0; i < 8; ++i) out[offset + i] = work[i] ^ chain[i];
    std::memcpy(chain, cipher.data() + offset, 8);
  }
  DesStop();
  const int count = static_cast<int8_t>(out[whole - 1]);
  return static_cast<int>(whole) - 8 + count;
}
