/*
 * Runs the zephrin-pack command: checks the arguments, reads the whole input into memory, converts
 * it one way and writes the result. A failing step ends the run with its exit code, and nothing
 * goes to the output before the conversion has succeeded. The chosen key serves both directions.
 */
#include "content/Pack.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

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
  // fread returns 0 both at the end and on an error; ferror tells them apart.
  return !std::ferror(in);
}

bool WriteStream(std::FILE* out, const uint8_t* bytes, size_t size) {
  // The flush brings out a write error that buffering would hide. Empty output passes, since 0
  // bytes written equal a size of 0.
  return std::fwrite(bytes, 1, size, out) == size && std::fflush(out) == 0;
}

}  // namespace

int RunPack(const std::vector<std::string>& args, std::FILE* in, std::FILE* out, std::FILE* err) {
  // The size is tested first, so the indexed tests never reach past the end.
  if (args.size() != 5 || (args[0] != "encrypt" && args[0] != "decrypt") || args[1] != "--key" ||
      (args[2] != "track" && args[2] != "data")) {
    std::fputs(USAGE, err);
    return 2;
  }
  const bool encrypt = args[0] == "encrypt";
  const CipherKey& key = args[2] == "track" ? TrackFileKey() : DataFileKey();
  const std::string& inName = args[3];
  const std::string& outName = args[4];
  const char* inLabel = inName == "-" ? "standard input" : inName.c_str();

  // Command-line paths are used as they stand: the stored-name rules (folders
  // after backslashes, a match in any case) are the game's, not the tool's.
  std::vector<uint8_t> input;
  // Stays 0 for standard input, so the message below then gives no reason.
  int error = 0;
  const bool read = inName == "-" ? ReadStream(in, input)
                                  : platform::files::ReadPath(inName, input, &error) ==
                                        platform::files::ReadStatus::READ;
  if (!read) {
    std::fprintf(err, "zephrin-pack: cannot read %s%s%s\n", inLabel, error ? ": " : "",
                 error ? platform::files::ReadFailure(inName, error).c_str() : "");
    return 2;
  }

  // The output is made in the input's own bytes where it can be.
  std::vector<uint8_t> output;
  if (encrypt) {
    if (input.size() > MAX_CONTAINER_TEXT) {
      std::fprintf(err, "zephrin-pack: %s is too long for a data file (%zu bytes)\n", inLabel,
                   input.size());
      return 2;
    }
    output = EncodeContainer(
        std::string_view(reinterpret_cast<const char*>(input.data()), input.size()), key);
  } else {
    // The one failure with exit code 1: the input was read but did not decode with the chosen key.
    const ContainerStatus status = DecodeContainerInPlace(input, key);
    if (status != ContainerStatus::OK) {
      std::fprintf(err, "zephrin-pack: %s is not a valid %s file: %s\n", inLabel, args[2].c_str(),
                   ContainerStatusText(status));
      return 1;
    }
    // Decoding has left the plain text in input, so it is handed over without a copy.
    output = std::move(input);
  }

  if (outName == "-") {
    if (!WriteStream(out, output.data(), output.size())) {
      std::fputs("zephrin-pack: cannot write standard output\n", err);
      return 2;
    }
  } else if (!platform::files::ReplacePath(outName, output)) {
    return 2;  // the reason is already on stderr
  }
  return 0;
}

}  // namespace content
