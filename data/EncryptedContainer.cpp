/*
 * Packs a text into cipher blocks followed by a CRC-32 of the plain bytes, and unpacks it again
 * with that sum as the test of the result. Both decoders share the same block and check helpers
 * and differ in where the plain text lands: a new string or the file's own buffer. The file reader
 * builds on the string decoder and lets nothing but a fully matching text reach its caller.
 */
#include "data/EncryptedContainer.h"

#include "data/Crc32.h"
#include "data/DesCipher.h"
#include "platform/Files.h"

namespace {

std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

const char* ContainerStatusText(ContainerStatus status) {
  switch (status) {
    case ContainerStatus::OK:
      return "valid";
    case ContainerStatus::TOO_SHORT:
      return "too short to hold a check value";
    case ContainerStatus::BAD_LENGTH:
      return "its length byte is out of range";
    case ContainerStatus::BAD_CHECK:
      return "its check value differs";
  }
  return "unknown";
}

std::vector<uint8_t> EncodeContainer(std::string_view text, const CipherKey& key) {
  // At the limit of 2147483639 bytes the cipher length is 2147483640, the largest multiple of 8
  // that an int holds.
  if (text.size() > MAX_CONTAINER_TEXT) return {};
  // 13 bytes of text give 13 - 5 + 8 = 16 cipher bytes and 4 for the check value, 20 in all; 16
  // bytes of text still gain a whole block and give 28.
  std::vector<uint8_t> file(text.size() - text.size() % 8 + 8 + 4);
  const int length = DesCbcEncrypt(Bytes(text), file, key);
  if (length < 0) return {};
  uint32_t check = Crc32(Bytes(text), CRC_POLYNOMIAL);
  // `length` is the cipher length, so the check value lands directly behind the last block, in the
  // clear.
  for (size_t i = 0; i < 4; ++i, check >>= 8) file[length + i] = static_cast<uint8_t>(check);
  return file;
}

namespace {

// Needs at least 4 bytes; both decoders test for that before they call it.
uint32_t StoredCheck(std::span<const uint8_t> file) {
  const uint8_t* tail = file.data() + file.size() - 4;
  // The bytes are widened to unsigned before the shift, since a promoted int shifted by 24 could
  // run into its sign bit.
  return tail[0] | (uint32_t{tail[1]} << 8) | (uint32_t{tail[2]} << 16) | (uint32_t{tail[3]} << 24);
}

// Deciphers the whole blocks before the check value into `plain` (which may be
// `file` itself) and gives the text's length, or -1 when the count byte puts it
// outside the deciphered bytes.
int DecipherBlocks(std::span<const uint8_t> file, std::span<uint8_t> plain, const CipherKey& key) {
  // A file of 23 bytes has 19 before the check value, of which 16 are deciphered; the odd 3 are
  // passed over. `plain` must have room for this many bytes.
  const size_t cipherSize = (file.size() - 4) - (file.size() - 4) % 8;
  // With no whole block the text is empty, and the check value must then be that of an empty text.
  if (cipherSize == 0) return 0;
  const int length = DesCbcDecrypt(file.first(cipherSize), plain, key);
  // For 16 cipher bytes a count of 5 gives 8 + 5 = 13; a count of 9 gives 17 and is refused, as is
  // a count of -1 in a single block.
  if (length < 0 || static_cast<size_t>(length) > cipherSize) return -1;
  return length;
}

ContainerStatus Checked(std::span<const uint8_t> text, uint32_t stored) {
  return Crc32(text, CRC_POLYNOMIAL) == stored ? ContainerStatus::OK : ContainerStatus::BAD_CHECK;
}

}  // namespace

ContainerStatus DecodeContainer(std::span<const uint8_t> file, const CipherKey& key,
                                std::string& text) {
  if (file.size() < 4) return ContainerStatus::TOO_SHORT;
  std::string plain(file.size() - 4, '\0');
  const int length =
      DecipherBlocks(file, {reinterpret_cast<uint8_t*>(plain.data()), plain.size()}, key);
  if (length < 0) return ContainerStatus::BAD_LENGTH;
  plain.resize(static_cast<size_t>(length));
  text = std::move(plain);
  return Checked(Bytes(text), StoredCheck(file));
}

ContainerStatus DecodeContainerInPlace(std::vector<uint8_t>& bytes, const CipherKey& key) {
  if (bytes.size() < 4) return ContainerStatus::TOO_SHORT;
  // Taken before the resize below, which cuts the check value off the buffer.
  const uint32_t stored = StoredCheck(bytes);
  const int length = DecipherBlocks(bytes, bytes, key);
  if (length < 0) return ContainerStatus::BAD_LENGTH;
  bytes.resize(static_cast<size_t>(length));
  return Checked(bytes, stored);
}

bool ReadEncryptedFile(const std::string& name, std::string& text, const CipherKey& key,
                       const platform::files::ByteLimit& limit) {
  std::vector<uint8_t> file;
  if (!platform::files::ReadAll(name, file, limit)) return false;
  // DecodeContainer replaces its target on BAD_CHECK too, so a local string keeps the caller's
  // `text` unchanged on failure.
  std::string plain;
  if (DecodeContainer(file, key, plain) != ContainerStatus::OK) return false;
  text = std::move(plain);
  return true;
}
