// The encrypted container: any bytes as a container file of either key, read
// in memory and through the file reader, and any bytes as a text written as a
// container and read back.
#include "data/EncryptedContainer.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/CipherKeys.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/Files.h"

namespace {

void CheckDecode(std::span<const uint8_t> file, const CipherKey& key) {
  // Longer than any text the file can hold, so it shows whether it was replaced.
  const std::string untouched(file.size() + 1, 'u');
  std::string text = untouched;
  const ContainerStatus status = DecodeContainer(file, key, text);
  switch (status) {
    case ContainerStatus::OK:
    case ContainerStatus::BAD_CHECK:
      FUZZ_CHECK(text.size() + 4 <= file.size(), "a %zu-byte file gave a %zu-byte text",
                 file.size(), text.size());
      break;
    case ContainerStatus::TOO_SHORT:
      FUZZ_CHECK(file.size() < 4, "a %zu-byte file is called too short", file.size());
      [[fallthrough]];
    case ContainerStatus::BAD_LENGTH:
      FUZZ_CHECK(text == untouched, "a rejected file (%s) changed the text",
                 ContainerStatusText(status));
      break;
  }
  if (status != ContainerStatus::OK) return;

  // A container that decodes re-encodes to one that decodes to the same text.
  const std::vector<uint8_t> again = EncodeContainer(text, key);
  std::string back;
  const ContainerStatus second = DecodeContainer(again, key, back);
  FUZZ_CHECK(second == ContainerStatus::OK && back == text,
             "a %zu-byte text re-encoded decodes as %s to %zu bytes", text.size(),
             ContainerStatusText(second), back.size());
}

// The file reader gives the text exactly when the container is valid, and
// otherwise leaves it alone.
void CheckFileReader(std::span<const uint8_t> file, const CipherKey& key) {
  const std::string name = fuzz::PrivateFolder() + "/container.dat";
  FUZZ_CHECK(platform::files::WriteAllAtomic(name, file.data(), file.size()), "cannot write %s",
             name.c_str());
  std::string expected;
  const bool valid = DecodeContainer(file, key, expected) == ContainerStatus::OK;
  const std::string untouched(file.size() + 1, 'u');
  std::string text = untouched;
  const bool read = ReadEncryptedFile(name, text, key, ANY_CONTAINER);
  FUZZ_CHECK(read == valid, "the file reader says %d for a container that %s", read,
             valid ? "is valid" : "is not");
  FUZZ_CHECK(text == (valid ? expected : untouched), "the file reader left the wrong text");
}

void CheckRoundTrip(std::string_view text, const CipherKey& key) {
  const std::vector<uint8_t> file = EncodeContainer(text, key);
  FUZZ_CHECK(file.size() == text.size() - text.size() % 8 + 8 + 4,
             "a %zu-byte text gave a %zu-byte container", text.size(), file.size());
  std::string back;
  const ContainerStatus status = DecodeContainer(file, key, back);
  FUZZ_CHECK(status == ContainerStatus::OK && back == text,
             "a %zu-byte text decodes as %s to %zu bytes", text.size(), ContainerStatusText(status),
             back.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  CheckDecode(bytes, DataFileKey());
  CheckDecode(bytes, TrackFileKey());
  CheckFileReader(bytes, DataFileKey());
  CheckRoundTrip(std::string_view(reinterpret_cast<const char*>(data), size), DataFileKey());
  return 0;
}
