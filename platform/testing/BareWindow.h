#pragma once

// Benchmark support: the least a program does to show its first frame.

#include <cstdint>

namespace platform::testing {

// Opens a shown window of `width` x `height` with a GL context (with
// `fullScreen`, over the whole desktop, as the game's full screen is), clears
// it and swaps once. False without a display. The window stays until the
// program ends.
bool ShowBareWindowFrame(uint32_t width, uint32_t height, bool fullScreen = false);

}  // namespace platform::testing
