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
  std::vector<uint8_t> file(text.size() - text.size() % 8 + 8 + 4);
  const int length = DesCbcEncrypt(Bytes(text), file, key);
  if (length < 0) return {};
  uint32_t check = Crc32(Bytes(text), CRC_POLYNOMIAL);
  for (size_t i = 0; i < 4; ++i, check >>= 8) file[length + i] = static_cast<uint8_t>(check);
  return file;
}

ContainerStatus DecodeContainer(std::span<const uint8_t> file, const CipherKey& key,
                                std::string& text) {
  if (file.size() < 4) return ContainerStatus::TOO_SHORT;
  const size_t cipherSize = (file.size() - 4) - (file.size() - 4) % 8;
  std::vector<uint8_t> plain(cipherSize);
  int length = 0;
  if (cipherSize > 0) {
    length = DesCbcDecrypt(file.first(cipherSize), plain, key);
    if (length < 0 || static_cast<size_t>(length) > cipherSize) return ContainerStatus::BAD_LENGTH;
  }
  const uint8_t* tail = file.data() + file.size() - 4;
  const uint32_t stored =
      tail[0] | (uint32_t{tail[1]} << 8) | (uint32_t{tail[2]} << 16) | (uint32_t{tail[3]} << 24);
  const std::span<const uint8_t> body(plain.data(), static_cast<size_t>(length));
  text.assign(body.begin(), body.end());
  return Crc32(body, CRC_POLYNOMIAL) == stored ? ContainerStatus::OK : ContainerStatus::BAD_CHECK;
}

bool ReadEncryptedFile(const std::string& name, std::string& text, const CipherKey& key) {
  std::vector<uint8_t> file;
  if (!platform::files::ReadAll(name, file)) return false;
  std::string plain;
  if (DecodeContainer(file, key, plain) != ContainerStatus::OK) return false;
  text = std::move(plain);
  return true;
}
