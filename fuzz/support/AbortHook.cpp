// Stands between libFuzzer and a target's LLVMFuzzerTestOneInput (each target
// links with --wrap=LLVMFuzzerTestOneInput), so that the check of scripts/fuzz
// can make any target abort without a change to its file: with
// ZEPHRIN_FUZZ_ABORT naming the target, every input aborts.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int __real_LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int __wrap_LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool abortEveryInput = [] {
    const char* name = std::getenv("ZEPHRIN_FUZZ_ABORT");
    return name && std::strcmp(name, program_invocation_short_name) == 0;
  }();
  if (abortEveryInput) {
    std::fprintf(stderr, "ZEPHRIN_FUZZ_ABORT names %s: aborting\n", program_invocation_short_name);
    std::abort();
  }
  return __real_LLVMFuzzerTestOneInput(data, size);
}
