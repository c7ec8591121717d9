// The data files' container against OpenSSL's DES in CBC mode on the same
// 10 MB: reading and deciphering a container file as the game does, and
// enciphering a text into one; and the data-file tool's whole decrypt, file
// to file, against OpenSSL's deciphering followed by the same file's save. Single DES lives in
// OpenSSL 3's legacy provider, which the benchmark loads. At the end the throughput of each
// direction is printed as a ratio to OpenSSL's.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "content/Pack.h"
#include "data/CipherKeys.h"
#include "data/EncryptedContainer.h"
#include "platform/Files.h"

namespace {

constexpr size_t TEXT_SIZE = 10 * 1024 * 1024;

const std::string& Text() {
  static const std::string text = [] {
    std::string t(TEXT_SIZE, '\0');
    uint32_t x = 12345;
    for (char& c : t) {
      x = x * 1103515245u + 12345u;
      c = static_cast<char>(x >> 24);
    }
    return t;
  }();
  return text;
}

const std::string& ContainerPath() {
  static const std::string path = [] {
    const std::string p =
        (std::filesystem::temp_directory_path() / "zephrin-bench-container.dat").string();
    const std::vector<uint8_t> file = EncodeContainer(Text(), DataFileKey());
    if (!platform::files::ReplacePath(p, file))
      std::fprintf(stderr, "cannot write %s\n", p.c_str());
    return p;
  }();
  return path;
}

void ContainerDecrypt(benchmark::State& state) {
  const std::string& path = ContainerPath();
  for (auto _ : state) {
    std::vector<uint8_t> bytes;
    if (platform::files::ReadPath(path, bytes) != platform::files::ReadStatus::READ ||
        DecodeContainerInPlace(bytes, DataFileKey()) != ContainerStatus::OK) {
      state.SkipWithError("the container did not read back");
      return;
    }
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TEXT_SIZE));
}

const std::string& PlainPath() {
  static const std::string path =
      (std::filesystem::temp_directory_path() / "zephrin-bench-plain.txt").string();
  return path;
}

void PackDecrypt(benchmark::State& state) {
  const std::vector<std::string> args = {"decrypt", "--key", "data", ContainerPath(), PlainPath()};
  for (auto _ : state) {
    if (content::RunPack(args, stdin, stdout, stderr) != 0) {
      state.SkipWithError("zephrin-pack decrypt failed");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TEXT_SIZE));
}

void ContainerEncrypt(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<uint8_t> file = EncodeContainer(Text(), DataFileKey());
    benchmark::DoNotOptimize(file.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TEXT_SIZE));
}

// OpenSSL's DES-CBC over the same bytes, whole blocks, no padding; the
// deciphered bytes saved as the tool saves its output when `save` is set.
void OpenSslDesCbc(benchmark::State& state, bool encrypt, bool save = false) {
  OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
  OSSL_PROVIDER* standard = OSSL_PROVIDER_load(nullptr, "default");
  EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "DES-CBC", nullptr);
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  const std::string& text = Text();
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  std::vector<unsigned char> out(TEXT_SIZE + 8);
  const unsigned char iv[8] = {};
  if (!legacy || !cipher || !context) {
    state.SkipWithError("OpenSSL's legacy provider has no DES-CBC");
  } else {
    for (auto _ : state) {
      int length = 0;
      if (EVP_CipherInit_ex(context, cipher, nullptr, DataFileKey().data(), iv, encrypt ? 1 : 0) !=
              1 ||
          EVP_CIPHER_CTX_set_padding(context, 0) != 1 ||
          EVP_CipherUpdate(context, out.data(), &length, in, static_cast<int>(TEXT_SIZE)) != 1 ||
          EVP_CipherFinal_ex(context, out.data() + length, &length) != 1) {
        state.SkipWithError("OpenSSL's DES-CBC failed");
        break;
      }
      if (save && !platform::files::ReplacePath(PlainPath(), {out.data(), TEXT_SIZE})) {
        state.SkipWithError("the deciphered bytes were not saved");
        break;
      }
      benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TEXT_SIZE));
  }
  EVP_CIPHER_CTX_free(context);
  EVP_CIPHER_free(cipher);
  if (standard) OSSL_PROVIDER_unload(standard);
  if (legacy) OSSL_PROVIDER_unload(legacy);
}

void OpenSslDecrypt(benchmark::State& state) {
  OpenSslDesCbc(state, false);
}
void OpenSslEncrypt(benchmark::State& state) {
  OpenSslDesCbc(state, true);
}
void OpenSslDecryptAndSave(benchmark::State& state) {
  OpenSslDesCbc(state, false, true);
}

// Each is repeated, and the ratios use the fastest repetition: on a busy
// machine the other programs only ever add time.
#define CIPHER_BENCHMARK(name) \
  BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5)->Repetitions(5)
CIPHER_BENCHMARK(OpenSslDecrypt);
CIPHER_BENCHMARK(ContainerDecrypt);
CIPHER_BENCHMARK(OpenSslEncrypt);
CIPHER_BENCHMARK(ContainerEncrypt);
CIPHER_BENCHMARK(OpenSslDecryptAndSave);
CIPHER_BENCHMARK(PackDecrypt);

// The console's report, keeping each benchmark's fastest wall-clock time per
// iteration.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations == 0 || run.run_type != Run::RT_Iteration) continue;
      const double perIteration = run.real_accumulated_time / run.iterations;
      auto [it, added] = seconds.emplace(run.run_name.function_name, perIteration);
      if (!added && perIteration < it->second) it->second = perIteration;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove(ContainerPath(), ec);
  std::filesystem::remove(PlainPath(), ec);
  // Throughput against OpenSSL's: above 1 is faster.
  const struct {
    const char *what, *ours, *theirs;
  } pairs[] = {{"Decrypt", "ContainerDecrypt", "OpenSslDecrypt"},
               {"Encrypt", "ContainerEncrypt", "OpenSslEncrypt"},
               {"zephrin-pack decrypt, file to file", "PackDecrypt", "OpenSslDecryptAndSave"}};
  for (const auto& pair : pairs) {
    const auto ours = reporter.seconds.find(pair.ours);
    const auto theirs = reporter.seconds.find(pair.theirs);
    if (ours == reporter.seconds.end() || theirs == reporter.seconds.end()) continue;
    std::printf("%s: %.2f x OpenSSL's DES-CBC throughput (fastest of each)\n", pair.what,
                theirs->second / ours->second);
  }
  return 0;
}
