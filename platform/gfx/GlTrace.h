#pragma once

// Watching the layer's GL work, for benchmarks: counting the GL calls and the
// bytes they hand to GL, and recording a frame's calls with their data so
// that the same frame can be replayed straight through GL, without the game
// or the layer, as the floor the layer's cost is measured against.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::gfx {

class Device;

struct GlCallCount {
  std::string function;
  uint64_t calls = 0;
};

struct GlCounts {
  uint64_t calls = 0;          // GL calls (the window's swaps not among them)
  uint64_t bytesUploaded = 0;  // buffer and texture data handed to GL
  uint64_t swaps = 0;
  std::vector<GlCallCount> byFunction;  // most called first

  // The calls of one function by its name ("glBegin").
  uint64_t Calls(const std::string& function) const {
    for (const GlCallCount& c : byFunction)
      if (c.function == function) return c.calls;
    return 0;
  }
};

// Counting starts from zero and goes on until it is stopped.
void StartGlCounting();
GlCounts ReadGlCounts();
void StopGlCounting();

// The GL calls of a stretch of work with the data they point at, in order.
class GlRecording {
 public:
  size_t CallCount() const { return calls_; }
  // Empty when every call can be replayed; otherwise the first call that
  // cannot (one that makes or reads back GL objects, or hands GL data whose
  // size the recorder does not know).
  const std::string& Gap() const { return gap_; }

 private:
  std::vector<uint64_t> words_;  // per call: function, slot count, slots, data slot, data offset
  std::vector<uint8_t> data_;
  std::string gap_;
  size_t calls_ = 0;

  friend void RecordGlCall(GlRecording*, uint32_t, const uint64_t*, int);
  friend bool ReplayGlRecording(Device& device, const GlRecording& recording);
};

void StartGlRecording();
// The calls since StartGlRecording; null when no recording ran.
std::unique_ptr<GlRecording> StopGlRecording();
// Runs the recorded calls straight through GL on the device's context, and
// its swaps on the device's window. False when the recording has a gap.
bool ReplayGlRecording(Device& device, const GlRecording& recording);

}  // namespace platform::gfx
