#pragma once

// A frame's GL work as the layer's counting saw it, printed on one line.

#include <cstdio>

#include "platform/gfx/GlTrace.h"

namespace bench {

inline void PrintGlCounts(const char* what, const platform::gfx::GlCounts& c) {
  std::printf("%s: %llu GL calls, %llu bytes handed to GL; most called:", what,
              static_cast<unsigned long long>(c.calls),
              static_cast<unsigned long long>(c.bytesUploaded));
  for (size_t i = 0; i < c.byFunction.size() && i < 6; ++i) {
    std::printf(" %s %llu", c.byFunction[i].function.c_str(),
                static_cast<unsigned long long>(c.byFunction[i].calls));
  }
  std::printf("\n");
}

}  // namespace bench
