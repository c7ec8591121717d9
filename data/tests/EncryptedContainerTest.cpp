#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Random.h"
#include "data/Crc32.h"
#include "data/DesCipher.h"
#include "data/EncryptedContainer.h"
#include "platform/Files.h"

namespace {

const CipherKey EXAMPLE_KEY = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};

std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::string WriteTempFile(const std::string& leaf, const std::vector<uint8_t>& bytes) {
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "container";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / leaf).string();
  EXPECT_TRUE(platform::files::WriteAllAtomic(path, bytes.data(), bytes.size()));
  return path;
}

TEST(Crc32, GivesPublishedCheckValues) {
  EXPECT_EQ(Crc32(Bytes("123456789"), CRC_POLYNOMIAL), 0xFC891918u);
  EXPECT_EQ(Crc32(Bytes("abc"), CRC_POLYNOMIAL), 0x648CBB73u);
  EXPECT_EQ(Crc32(Bytes(""), CRC_POLYNOMIAL), 0u);
  // Another polynomial rebuilds the table, and going back rebuilds it again.
  EXPECT_NE(Crc32(Bytes("123456789"), 0x1EDC6F41u), 0xFC891918u);
  EXPECT_EQ(Crc32(Bytes("123456789"), CRC_POLYNOMIAL), 0xFC891918u);
}

TEST(Crc32, AgreesWithTheBitwiseDefinitionAtEveryLength) {
  // One bit at a time, most significant first, as the check value is defined.
  auto bitwise = [](std::span<const uint8_t> bytes) {
    uint32_t reg = 0xFFFFFFFFu;
    for (uint8_t b : bytes) {
      reg ^= uint32_t{b} << 24;
      for (int bit = 0; bit < 8; ++bit)
        reg = (reg & 0x80000000u) ? (reg << 1) ^ CRC_POLYNOMIAL : reg << 1;
    }
    return ~reg;
  };
  std::vector<uint8_t> bytes(40);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 89 + 7);
  for (size_t n = 0; n <= bytes.size(); ++n) {
    const std::span<const uint8_t> first = std::span(bytes).first(n);
    EXPECT_EQ(Crc32(first, CRC_POLYNOMIAL), bitwise(first)) << n << " bytes";
  }
}

TEST(EncryptedContainer, EncodesElevenLettersAsKnownFile) {
  const std::vector<uint8_t> expected = {0xEC, 0xAF, 0xCB, 0x12, 0xA2, 0x9B, 0xCA,
                                         0x94, 0x5A, 0xE5, 0x22, 0x1C, 0xAE, 0xCD,
                                         0x52, 0x55, 0x83, 0x32, 0x8A, 0x59};
  const std::vector<uint8_t> file = EncodeContainer("abcdefghijk", EXAMPLE_KEY);
  EXPECT_EQ(file, expected);

  // The second block deciphers to i, j, k, filler from the first cipher block, count 3.
  std::vector<uint8_t> plain(16);
  ASSERT_EQ(DesCbcDecrypt(std::span(file).first(16), plain, EXAMPLE_KEY), 11);
  const std::vector<uint8_t> second = {'i', 'j', 'k', 0x12, 0xA2, 0x9B, 0xCA, 3};
  EXPECT_EQ(std::vector<uint8_t>(plain.begin() + 8, plain.end()), second);
}

TEST(EncryptedContainer, RoundTripsTextsOfEveryPaddingKind) {
  for (size_t n : {0u, 3u, 8u, 11u, 16u}) {
    std::string text(n, '\0');
    for (size_t i = 0; i < n; ++i) text[i] = static_cast<char>(i * 37);  // zero bytes included
    const std::vector<uint8_t> file = EncodeContainer(text, EXAMPLE_KEY);
    EXPECT_EQ(file.size(), n - n % 8 + 8 + 4) << "file size for " << n << " bytes";
    const std::string path = WriteTempFile("round" + std::to_string(n), file);
    std::string back = "old";
    EXPECT_TRUE(ReadEncryptedFile(path, back, EXAMPLE_KEY, ANY_CONTAINER))
        << n << " bytes were rejected";
    EXPECT_EQ(back, text) << n << " bytes did not come back";
  }
}

TEST(EncryptedContainer, DecodesInPlaceAsIntoANewText) {
  for (size_t n : {0u, 3u, 8u, 11u, 16u, 1000u}) {
    std::string text(n, '\0');
    for (size_t i = 0; i < n; ++i) text[i] = static_cast<char>(i * 37 + 1);
    std::vector<uint8_t> file = EncodeContainer(text, EXAMPLE_KEY);
    for (bool damaged : {false, true}) {
      std::vector<uint8_t> bytes = file;
      if (damaged) bytes.back() ^= 1;  // the check value only
      EXPECT_EQ(DecodeContainerInPlace(bytes, EXAMPLE_KEY),
                damaged ? ContainerStatus::BAD_CHECK : ContainerStatus::OK)
          << n << " bytes";
      EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text) << n << " bytes";
    }
  }
  std::vector<uint8_t> tooShort = {1, 2, 3};
  EXPECT_EQ(DecodeContainerInPlace(tooShort, EXAMPLE_KEY), ContainerStatus::TOO_SHORT);
  EXPECT_EQ(tooShort, (std::vector<uint8_t>{1, 2, 3}));
}

TEST(EncryptedContainer, WholeLastBlockTakesSevenRandomDraws) {
  SeedRandom(99);
  EncodeContainer("12345678", EXAMPLE_KEY);
  const int afterWrite = NextRandom();
  SeedRandom(99);
  for (int i = 0; i < 7; ++i) NextRandom();
  EXPECT_EQ(afterWrite, NextRandom()) << "a padding block should draw exactly 7 numbers";
}

TEST(EncryptedContainer, RejectsEveryFlippedByte) {
  const std::vector<uint8_t> good = EncodeContainer("abcdefghijk", EXAMPLE_KEY);
  for (size_t i = 0; i < good.size(); ++i) {
    std::vector<uint8_t> bad = good;
    bad[i] ^= 0x01;
    std::string decoded;
    EXPECT_NE(DecodeContainer(bad, EXAMPLE_KEY, decoded), ContainerStatus::OK)
        << "flipping byte " << i << " went unnoticed";
    std::string text = "unchanged";
    const std::string path = WriteTempFile("flipped", bad);
    EXPECT_FALSE(ReadEncryptedFile(path, text, EXAMPLE_KEY, ANY_CONTAINER));
    EXPECT_EQ(text, "unchanged") << "a rejected file changed the text";
  }
}

TEST(EncryptedContainer, RejectsCountBytesOutsideTheBlocks) {
  for (uint8_t count : {uint8_t{0x80}, uint8_t{0xFF}, uint8_t{9}}) {
    // With a zero start vector a single cipher block is the plain block enciphered.
    std::vector<uint8_t> file = {'a', 'b', 'c', 0, 0, 0, 0, count, 0, 0, 0, 0};
    DesLoadKey(EXAMPLE_KEY);
    DesEncryptBlock(std::span(file).first<8>());
    DesStop();
    std::string text;
    EXPECT_EQ(DecodeContainer(file, EXAMPLE_KEY, text), ContainerStatus::BAD_LENGTH)
        << "count byte " << int{count};
  }
}

TEST(EncryptedContainer, ShortFilesHoldAnEmptyTextOrNothing) {
  for (size_t size = 0; size <= 11; ++size) {
    std::vector<uint8_t> file(size, 0xA5);
    for (size_t i = size >= 4 ? size - 4 : 0; i < size; ++i) file[i] = 0;
    std::string text = "unchanged";
    const ContainerStatus status = DecodeContainer(file, EXAMPLE_KEY, text);
    if (size < 4) {
      EXPECT_EQ(status, ContainerStatus::TOO_SHORT) << size << " bytes";
      EXPECT_EQ(text, "unchanged");
    } else {
      EXPECT_EQ(status, ContainerStatus::OK) << size << " bytes with a zero check value";
      EXPECT_EQ(text, "");
      file[size - 1] = 1;
      EXPECT_EQ(DecodeContainer(file, EXAMPLE_KEY, text), ContainerStatus::BAD_CHECK)
          << size << " bytes with a non-zero check value";
    }
  }
}

TEST(EncryptedContainer, MissingFileLeavesTextAlone) {
  std::string text = "unchanged";
  EXPECT_FALSE(
      ReadEncryptedFile(testing::TempDir() + "/no such file", text, EXAMPLE_KEY, ANY_CONTAINER));
  EXPECT_EQ(text, "unchanged");
}

}  // namespace
