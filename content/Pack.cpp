#include "content/Pack.h"

#include <cstdint>
#include <string_view>

#include "data/CipherKeys.h"
#include "data/EncryptedContainer.h"
#include "platform/Files.h"

namespace content {

namespace {

constexpr char USAGE[] =
    "usage: zephrin-pack encrypt|decrypt --key track|data IN OUT\n"
    "  encrypt: writes IN as an encrypted data file; decrypt: writes its plain text.\n"
    "  --key track: the key of the track files; --key data: that of every other data file.\n"
    "  IN or OUT may be - for standard input or output.\n";

bool ReadStream(std::FILE* in, std::vector<uint8_t>& bytes) {
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
    bytes.insert(bytes.end(), buffer, buffer + n);
  return !std::ferror(in);
}

bool WriteStream(std::FILE* out, const uint8_t* bytes, size_t size) {
  return std::fwrite(bytes, 1, size, out) == size && std::fflush(out) == 0;
}

}  // namespace

int RunPack(const std::vector<std::string>& args, std::FILE* in, std::FILE* out, std::FILE* err) {
  if (args.size() != 5 || (args[0] != "encrypt" && args[0] != "decrypt") || args[1] != "--key" ||
      (args[2] != "track" && args[2] != "data")) {
    std::fputs(USAGE, err);
    return 2;
  }
  const bool encrypt = args[0] == "encrypt";
  const CipherKey& key = args[2] == "track" ? TrackFileKey() : DataFileKey();
  const std::string& inName = args[3];
  const std::string& outName = args[4];

  std::vector<uint8_t> input;
  const bool read = inName == "-" ? ReadStream(in, input) : platform::files::ReadAll(inName, input);
  if (!read) {
    std::fprintf(err, "zephrin-pack: cannot read %s\n",
                 inName == "-" ? "standard input" : inName.c_str());
    return 2;
  }

  std::vector<uint8_t> output;
  if (encrypt) {
    output = EncodeContainer(
        std::string_view(reinterpret_cast<const char*>(input.data()), input.size()), key);
  } else {
    std::string text;
    const ContainerStatus status = DecodeContainer(input, key, text);
    if (status != ContainerStatus::OK) {
      std::fprintf(err, "zephrin-pack: %s is not a valid %s file: %s\n",
                   inName == "-" ? "standard input" : inName.c_str(), args[2].c_str(),
                   ContainerStatusText(status));
      return 1;
    }
    output.assign(text.begin(), text.end());
  }

  if (outName == "-") {
    if (!WriteStream(out, output.data(), output.size())) {
      std::fputs("zephrin-pack: cannot write standard output\n", err);
      return 2;
    }
  } else if (!platform::files::WriteAllAtomic(outName, output.data(), output.size())) {
    return 2;  // the reason is already on stderr
  }
  return 0;
}

}  // namespace content
