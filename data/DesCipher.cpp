#include "data/DesCipher.h"

#include <bit>
#include <climits>
#include <cstring>

#include "core/Random.h"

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

// Output bit j (1 = most significant of `outBits`) is input bit table[j - 1]
// (1 = most significant of `inBits`).
constexpr uint64_t Permute(uint64_t in, int inBits, const uint8_t* table, int outBits) {
  uint64_t out = 0;
  for (int j = 0; j < outBits; ++j) out |= ((in >> (inBits - table[j])) & 1u) << (outBits - 1 - j);
  return out;
}

constexpr uint32_t ByteSwap32(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

// The rounds work on the two words of the block rotated right by one bit,
// which is the form the round function reads them in; the tables below fold
// that rotation, and the little-endian load of the two halves, into the
// permutations and into the combined S-box and P table.
struct DesTables {
  // By nibble of the block read big-endian: the two round words, first word high.
  uint64_t initial[16][16];
  // By nibble of the two round words, first word high: the block, big-endian.
  uint64_t final[16][16];
  // S-box s combined with P for the 6-bit input j, rotated right by one.
  uint32_t sp[8][64];
};

constexpr DesTables BuildTables() {
  DesTables t{};
  uint8_t finalPermutation[64] = {};
  for (int i = 0; i < 64; ++i)
    finalPermutation[INITIAL_PERMUTATION[i] - 1] = static_cast<uint8_t>(i + 1);
  for (int pos = 0; pos < 16; ++pos) {
    for (uint64_t v = 0; v < 16; ++v) {
      const uint64_t in = v << (60 - 4 * pos);
      // After the initial permutation each half is read little-endian.
      const uint64_t permuted = Permute(in, 64, INITIAL_PERMUTATION, 64);
      const uint32_t w0 = std::rotr(ByteSwap32(static_cast<uint32_t>(permuted >> 32)), 1);
      const uint32_t w1 = std::rotr(ByteSwap32(static_cast<uint32_t>(permuted)), 1);
      t.initial[pos][v] = (uint64_t{w0} << 32) | w1;
      // And each is stored back little-endian before the final one.
      const uint64_t halves =
          (uint64_t{ByteSwap32(std::rotl(static_cast<uint32_t>(in >> 32), 1))} << 32) |
          ByteSwap32(std::rotl(static_cast<uint32_t>(in), 1));
      t.final[pos][v] = Permute(halves, 64, finalPermutation, 64);
    }
  }
  for (int s = 0; s < 8; ++s) {
    for (int j = 0; j < 64; ++j) {
      const int row = ((j >> 4) & 2) | (j & 1);
      const int column = (j >> 1) & 0xF;
      const uint64_t out = uint64_t{S_BOXES[s][row][column]} << (28 - 4 * s);
      t.sp[s][j] = std::rotr(static_cast<uint32_t>(Permute(out, 32, PERMUTATION_P, 32)), 1);
    }
  }
  return t;
}

// Built once, by the compiler.
constexpr DesTables TABLES = BuildTables();

// The 16 round subkeys, their eight 6-bit groups packed in two words: groups
// 1, 3, 5 and 7 (counting from 1) in `first`, groups 2, 4, 6 and 8 in
// `second`, at bits 26, 18, 10 and 2.
struct KeySchedule {
  uint32_t first[16];
  uint32_t second[16];
};

KeySchedule processKey;  // the key of DesLoadKey, for the block functions

KeySchedule BuildKeySchedule(const CipherKey& key) {
  uint64_t keyBits = 0;
  for (uint8_t b : key) keyBits = (keyBits << 8) | b;
  const uint64_t cd = Permute(keyBits, 64, PERMUTED_CHOICE_1, 56);
  uint32_t c = static_cast<uint32_t>(cd >> 28) & 0x0FFFFFFFu;
  uint32_t d = static_cast<uint32_t>(cd) & 0x0FFFFFFFu;
  KeySchedule schedule{};
  for (int round = 0; round < 16; ++round) {
    for (int i = 0; i < KEY_SHIFTS[round]; ++i) {
      c = ((c << 1) | (c >> 27)) & 0x0FFFFFFFu;
      d = ((d << 1) | (d >> 27)) & 0x0FFFFFFFu;
    }
    const uint64_t sub = Permute((uint64_t{c} << 28) | d, 56, PERMUTED_CHOICE_2, 48);
    for (int g = 0; g < 8; ++g) {
      const auto group = static_cast<uint32_t>((sub >> (42 - 6 * g)) & 0x3F);
      (g % 2 == 0 ? schedule.first : schedule.second)[round] |= group << (26 - 8 * (g / 2));
    }
  }
  return schedule;
}

uint64_t ApplyNibbleTable(const uint64_t (&table)[16][16], uint64_t in) {
  uint64_t out = 0;
  for (int pos = 0; pos < 16; ++pos) out |= table[pos][(in >> (60 - 4 * pos)) & 0xF];
  return out;
}

// The round function on a rotated word: the expansion's eight groups are the
// word at bits 26, 22, ..., 2 and, for the last, the word rotated left by two;
// each is mixed with its subkey group and looked up in the combined table.
// Groups 1, 3, 5, 7 are read from the word itself, the others from the word
// rotated left by four, so that each word holds four groups that do not overlap.
inline uint32_t RoundFunction(uint32_t x, uint32_t first, uint32_t second) {
  const uint32_t a = x ^ first;
  const uint32_t b = std::rotl(x, 4) ^ second;
  const auto& sp = TABLES.sp;
  return sp[0][(a >> 26) & 0x3F] | sp[2][(a >> 18) & 0x3F] | sp[4][(a >> 10) & 0x3F] |
         sp[6][(a >> 2) & 0x3F] | sp[1][(b >> 26) & 0x3F] | sp[3][(b >> 18) & 0x3F] |
         sp[5][(b >> 10) & 0x3F] | sp[7][(b >> 2) & 0x3F];
}

inline uint64_t LoadBigEndian(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return v;
}

inline void StoreBigEndian(uint64_t v, uint8_t* p) {
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  std::memcpy(p, &v, 8);
}

// The rounds run on the two words without swapping between them: in an even
// round the first takes the function of the second, in an odd round the
// other way round; enciphering swaps them once at the end.
inline uint64_t EncipherWord(uint64_t block, const KeySchedule& k) {
  const uint64_t words = ApplyNibbleTable(TABLES.initial, block);
  uint32_t w0 = static_cast<uint32_t>(words >> 32);
  uint32_t w1 = static_cast<uint32_t>(words);
  for (int round = 0; round < 16; round += 2) {
    w0 ^= RoundFunction(w1, k.first[round], k.second[round]);
    w1 ^= RoundFunction(w0, k.first[round + 1], k.second[round + 1]);
  }
  return ApplyNibbleTable(TABLES.final, (uint64_t{w1} << 32) | w0);
}

// Deciphering swaps the words first and runs the rounds backwards.
inline uint64_t DecipherWord(uint64_t block, const KeySchedule& k) {
  const uint64_t words = ApplyNibbleTable(TABLES.initial, block);
  uint32_t w1 = static_cast<uint32_t>(words >> 32);
  uint32_t w0 = static_cast<uint32_t>(words);
  for (int round = 15; round > 0; round -= 2) {
    w1 ^= RoundFunction(w0, k.first[round], k.second[round]);
    w0 ^= RoundFunction(w1, k.first[round - 1], k.second[round - 1]);
  }
  return ApplyNibbleTable(TABLES.final, (uint64_t{w0} << 32) | w1);
}

}  // namespace

void DesLoadKey(const CipherKey& key) {
  processKey = BuildKeySchedule(key);
}

void DesEncryptBlock(std::span<uint8_t, 8> block) {
  StoreBigEndian(EncipherWord(LoadBigEndian(block.data()), processKey), block.data());
}

void DesDecryptBlock(std::span<uint8_t, 8> block) {
  StoreBigEndian(DecipherWord(LoadBigEndian(block.data()), processKey), block.data());
}

void DesStop() {
  processKey = {};
}

int DesCbcEncrypt(std::span<const uint8_t> plain, std::span<uint8_t> out, const CipherKey& key) {
  const size_t n = plain.size();
  if (n > size_t{INT_MAX} - 8) return -1;
  const size_t r = n % 8;
  const size_t length = n - r + 8;
  if (out.size() < length) return static_cast<int>(length);

  const KeySchedule schedule = BuildKeySchedule(key);
  uint64_t chain = 0;
  size_t offset = 0;
  for (; offset + 8 <= n; offset += 8) {
    chain = EncipherWord(LoadBigEndian(plain.data() + offset) ^ chain, schedule);
    StoreBigEndian(chain, out.data() + offset);
  }
  // The last block: the rest of the text and its count in byte 7. The work
  // block still holds the last cipher block, whose bytes become the filler of
  // a short last block; the reader never looks at them.
  uint8_t work[8] = {};
  if (offset > 0) StoreBigEndian(chain, work);
  if (r > 0) {
    std::memcpy(work, plain.data() + offset, r);
    work[7] = static_cast<uint8_t>(r);
  } else {
    // A whole last block is followed by one of seven random bytes and a zero count.
    for (int i = 0; i < 7; ++i) work[i] = static_cast<uint8_t>(NextRandom() & 0xFF);
    work[7] = 0;
  }
  StoreBigEndian(EncipherWord(LoadBigEndian(work) ^ chain, schedule), out.data() + offset);
  return static_cast<int>(length);
}

int DesCbcDecrypt(std::span<const uint8_t> cipher, std::span<uint8_t> out, const CipherKey& key) {
  if (cipher.size() < 8) return 0;
  if (cipher.size() > size_t{INT_MAX}) return -1;
  const size_t whole = cipher.size() - cipher.size() % 8;
  if (out.size() < whole) return static_cast<int>(whole);

  const KeySchedule schedule = BuildKeySchedule(key);
  uint64_t chain = 0;
  for (size_t offset = 0; offset < whole; offset += 8) {
    // Read before writing: `out` may be `cipher` itself.
    const uint64_t block = LoadBigEndian(cipher.data() + offset);
    StoreBigEndian(DecipherWord(block, schedule) ^ chain, out.data() + offset);
    chain = block;
  }
  const int count = static_cast<int8_t>(out[whole - 1]);
  return static_cast<int>(whole) - 8 + count;
}
