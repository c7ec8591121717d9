#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "data/DesCipher.h"

namespace {

using Block = std::array<uint8_t, 8>;

// The published example key of the standard; the zero key is the second row.
const CipherKey EXAMPLE_KEY = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
const Block EXAMPLE_PLAIN = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};

struct BlockCase {
  CipherKey key;
  Block plain;
  Block cipher;
};

TEST(DesCipher, EnciphersAndDeciphersKnownBlocks) {
  const BlockCase cases[] = {
      {EXAMPLE_KEY, EXAMPLE_PLAIN, {0xAA, 0xB8, 0x40, 0x8C, 0x1E, 0xB3, 0xAB, 0x9E}},
      {CipherKey{}, Block{}, {0x32, 0x9A, 0x71, 0x6B, 0x43, 0x4E, 0xC8, 0xDA}},
  };
  for (const BlockCase& c : cases) {
    DesLoadKey(c.key);
    Block block = c.plain;
    DesEncryptBlock(block);
    EXPECT_EQ(block, c.cipher) << "enciphering gave the wrong block";
    DesDecryptBlock(block);
    EXPECT_EQ(block, c.plain) << "deciphering did not give the plain block back";
    DesStop();
  }
}

TEST(DesCipher, ChainsBlocksFromZeroStartVector) {
  // Two example blocks and a short third one, so no random padding block.
  std::vector<uint8_t> plain(17, 'x');
  for (size_t i = 0; i < 16; ++i) plain[i] = EXAMPLE_PLAIN[i % 8];
  std::vector<uint8_t> cipher(24);
  ASSERT_EQ(DesCbcEncrypt(plain, cipher, EXAMPLE_KEY), 24);
  const std::vector<uint8_t> firstTwo = {0xAA, 0xB8, 0x40, 0x8C, 0x1E, 0xB3, 0xAB, 0x9E,
                                         0xB6, 0x8C, 0x89, 0x33, 0x80, 0xC7, 0xC8, 0xE2};
  EXPECT_EQ(std::vector<uint8_t>(cipher.begin(), cipher.begin() + 16), firstTwo);

  std::vector<uint8_t> back(24);
  ASSERT_EQ(DesCbcDecrypt(cipher, back, EXAMPLE_KEY), 17) << "count byte of the last block";
  EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.begin() + 17), plain);
}

TEST(DesCipher, ChainsInPlaceAsIntoAnotherBuffer) {
  std::vector<uint8_t> plain(45);
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i * 53 + 11);
  std::vector<uint8_t> apart(48);
  ASSERT_EQ(DesCbcEncrypt(plain, apart, EXAMPLE_KEY), 48);
  std::vector<uint8_t> same = plain;
  same.resize(48);
  ASSERT_EQ(DesCbcEncrypt(std::span(same).first(45), same, EXAMPLE_KEY), 48);
  EXPECT_EQ(same, apart) << "enciphering in place";
  ASSERT_EQ(DesCbcDecrypt(same, same, EXAMPLE_KEY), 45);
  EXPECT_EQ(std::vector<uint8_t>(same.begin(), same.begin() + 45), plain) << "deciphering in place";
}

TEST(DesCipher, CbcReportsLengthsWithoutWritingWhenOutputIsTooSmall) {
  std::vector<uint8_t> plain(11, 'a');
  std::vector<uint8_t> small(15, 0xEE);
  EXPECT_EQ(DesCbcEncrypt(plain, small, EXAMPLE_KEY), 16);
  EXPECT_EQ(small, std::vector<uint8_t>(15, 0xEE)) << "encrypt wrote into a short buffer";
  EXPECT_EQ(DesCbcDecrypt(std::vector<uint8_t>(7), small, EXAMPLE_KEY), 0)
      << "fewer than 8 bytes hold no block";
  EXPECT_EQ(DesCbcDecrypt(std::vector<uint8_t>(20), small, EXAMPLE_KEY), 16);
  EXPECT_EQ(small, std::vector<uint8_t>(15, 0xEE)) << "decrypt wrote into a short buffer";
}

}  // namespace
