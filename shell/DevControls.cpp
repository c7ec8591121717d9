#include "shell/DevControls.h"

#include <cstdio>
#include <cstdlib>

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

DevControls& DevControls::Get() {
  static DevControls controls = [] {
    DevControls c;
    c.traceHooksPath = Env("ZEPHRIN_TRACE_HOOKS");
    c.screenshotPath = Env("ZEPHRIN_SCREENSHOT");
    c.quitAfterFrames = std::atoi(Env("ZEPHRIN_QUIT_AFTER_FRAMES").c_str());
    const std::string seed = Env("ZEPHRIN_SEED");
    c.seedGiven = !seed.empty();
    c.seed = static_cast<uint32_t>(std::strtoull(seed.c_str(), nullptr, 10));
    return c;
  }();
  return controls;
}

void TraceHook(const char* line) {
  const std::string& path = DevControls::Get().traceHooksPath;
  if (path.empty()) return;
  if (std::FILE* f = std::fopen(path.c_str(), "a")) {
    std::fprintf(f, "%s\n", line);
    std::fclose(f);
  }
}
