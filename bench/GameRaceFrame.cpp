// A race frame of the sample world drawn by the game through the layer at
// 800 x 600, pacing off: the single race on the first track a second after
// the countdown, the player throwing fireballs, every rival and every
// obstacle part drawn whatever the culling chose, and the heads-up display.
// Against it, the same frame's GL calls recorded and replayed straight
// through GL: the floor of what drawing that frame costs, timed apart and in
// turn with the frame, pair by pair. The race update is timed once the
// frames are measured, since it moves the race on, in two ways: as the game
// runs it, inside whole frames (the steering routine's keys, the frame's
// clock, the update, the drawing and the present, in turn), and alone,
// update after update with nothing drawn between them, which leaves its data
// in the caches and so shows it cheaper than it is in a race.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/GlCountsPrint.h"
#include "bench/Ratio.h"
#include "core/Random.h"
#include "menus/TrackChoice.h"
#include "platform/emu/Input.h"
#include "platform/emu/win/MessageBox.h"
#include "platform/gfx/GlTrace.h"
#include "race/Fireball.h"
#include "race/GameApp.h"
#include "race/RaceGlobals.h"
#include "race/RaceState.h"
#include "race/RaceWorld.h"
#include "race/Riders.h"
#include "race/SteeringRoutine.h"
#include "scene/Figure.h"
#include "shell/RunControls.h"
#include "shell/ShellTimer.h"

namespace gfx = platform::gfx;
namespace input = platform::input;

namespace {

constexpr uint32_t SEED = 7;
constexpr int COUNTDOWN_FRAMES = 97;  // the start timer's 6 s at 1/16 s
constexpr int FLYING_FRAMES = 16;     // a second of flight
constexpr int THROWING_FRAMES = 3;

// Everything the culling may leave out is drawn.
void ShowEverything() {
  for (const auto& rival : rivalRiders) {
    rival->riderModel.visible = 1;
    rival->broomModel.visible = 1;
  }
  for (Figure& figure : trackFigures)
    for (Primitive& part : figure.primitives) part.mesh.visible = 1;
}

void DrawOneFrame() {
  gameApp.OnDraw();
  gameApp.device->Present();
}

struct Race {
  bool ready = false;
  std::unique_ptr<gfx::GlRecording> recording;
  gfx::GlCounts counts;
  size_t fireballs = 0, particles = 0, effects = 0, figureParts = 0;

  Race() {
    setenv("ALSOFT_DRIVERS", "null", 0);
    platform::win::SetHeadless(true);
    SetFixedFrameTime(0.0625f);
    RunControls::Get().seedGiven = true;
    RunControls::Get().seed = 7;
    if (!bench::EnterSampleWorld() || gameApp.Create() != platform::S_OK) return;
    SeedRandom(SEED);
    gameMode = MODE_SINGLE_RACE;
    currentTrack = 1;
    ShowTrackChoice();
    OnStartRace(nullptr);
    for (int frame = 0; frame < COUNTDOWN_FRAMES + FLYING_FRAMES; ++frame) {
      input::scripted::ReleaseKeys();
      if (frame >= COUNTDOWN_FRAMES) input::scripted::HoldKey('A', true);
      // Thrown late, the fireball is still flying in the frame measured.
      if (frame >= COUNTDOWN_FRAMES + FLYING_FRAMES - THROWING_FRAMES)
        input::scripted::HoldKey(input::VK_SPACE, true);
      gameApp.DrawFrame();
    }
    input::scripted::ReleaseKeys();
    if (gameState != STATE_RACE) return;
    ShowEverything();
    for (const auto& ball : activeFireballs) fireballs += ball->alive ? 1 : 0;
    particles = raceEffects.size();
    effects = effectDrawList.size();
    for (const Figure& figure : trackFigures) figureParts += figure.primitives.size();
    // The first frames make the samplers and the streams; the third is the
    // steady one that is counted and recorded.
    DrawOneFrame();
    DrawOneFrame();
    gfx::StartGlCounting();
    DrawOneFrame();
    counts = gfx::ReadGlCounts();
    gfx::StopGlCounting();
    gfx::StartGlRecording();
    DrawOneFrame();
    recording = gfx::StopGlRecording();
    ready = true;
  }
};

Race& TheRace() {
  static Race race;
  return race;
}

void GameFrame(benchmark::State& state) {
  if (!TheRace().ready) {
    state.SkipWithError("no display or no race");
    return;
  }
  for (auto _ : state) DrawOneFrame();
}
BENCHMARK(GameFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(bench::REPETITIONS)
    ->MinTime(bench::REPETITION_SECONDS);

void ReplayedFrame(benchmark::State& state) {
  Race& race = TheRace();
  if (!race.ready || !race.recording || !race.recording->Gap().empty()) {
    state.SkipWithError("the frame could not be recorded whole");
    return;
  }
  for (auto _ : state) gfx::ReplayGlRecording(*gameApp.device, *race.recording);
}
BENCHMARK(ReplayedFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(bench::REPETITIONS)
    ->MinTime(bench::REPETITION_SECONDS);

// The frame and its replay in turn, each timed: the two share the machine's
// load of the moment, which on a shared machine moves the medians of the
// separate runs apart by more than the layer's cost. The ratio of each pair.
std::vector<double>& PairRatios() {
  static std::vector<double> ratios;
  return ratios;
}

void FrameThenReplay(benchmark::State& state) {
  Race& race = TheRace();
  if (!race.ready || !race.recording || !race.recording->Gap().empty()) {
    state.SkipWithError("the frame could not be recorded whole");
    return;
  }
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    const auto start = Clock::now();
    DrawOneFrame();
    const auto drawn = Clock::now();
    gfx::ReplayGlRecording(*gameApp.device, *race.recording);
    const auto replayed = Clock::now();
    PairRatios().push_back(std::chrono::duration<double>(drawn - start).count() /
                           std::chrono::duration<double>(replayed - drawn).count());
  }
}
BENCHMARK(FrameThenReplay)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(bench::REPETITIONS)
    ->MinTime(bench::REPETITION_SECONDS);

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0.0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The steering routine's keys for the coming update, as a player would hold them.
void HoldSteeringKeys() {
  input::scripted::ReleaseKeys();
  if (!playerRiders.empty())
    for (int key : SteeringKeys(*playerRiders[0])) input::scripted::HoldKey(key, true);
}

// The race update as the game runs it: each iteration is a whole frame of
// 1/16 s, as AppShell::DrawFrame runs one, and only its update is timed.
// A second of the race a repetition.
void GameUpdateInFrames(benchmark::State& state) {
  if (!TheRace().ready) {
    state.SkipWithError("no display or no race");
    return;
  }
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    HoldSteeringKeys();
    StepRunControls();
    gameApp.appTime = static_cast<float>(ShellTimer(TIMER_APP_TIME));
    gameApp.elapsedTime = static_cast<float>(ShellTimer(TIMER_ELAPSED_TIME));
    const auto start = Clock::now();
    gameApp.OnUpdate();
    const auto updated = Clock::now();
    DrawOneFrame();
    state.SetIterationTime(std::chrono::duration<double>(updated - start).count());
  }
  input::scripted::ReleaseKeys();
}
BENCHMARK(GameUpdateInFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(bench::REPETITIONS)
    ->Iterations(16);

// The same update alone: 1/16 s with the steering routine's keys, update
// after update, nothing drawn between them.
void GameUpdateAlone(benchmark::State& state) {
  if (!TheRace().ready) {
    state.SkipWithError("no display or no race");
    return;
  }
  for (auto _ : state) {
    HoldSteeringKeys();
    gameApp.elapsedTime = 0.0625f;
    gameApp.OnUpdate();
  }
  input::scripted::ReleaseKeys();
}
BENCHMARK(GameUpdateAlone)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(bench::REPETITIONS)
    ->Iterations(16);

}  // namespace

int main(int argc, char** argv) {
  bench::Initialize(argc, argv);
  bench::RatioReporter reporter;
  TheRace();
  // The frames first: the update moves the race on from the frame measured.
  benchmark::RunSpecifiedBenchmarks(&reporter, "GameFrame|ReplayedFrame|FrameThenReplay");
  benchmark::RunSpecifiedBenchmarks(&reporter, "GameUpdate");
  const Race& race = TheRace();
  if (race.ready) {
    std::printf(
        "drawn: %zu riders, %zu obstacle parts, %zu fireballs, %zu particles, %zu sorted "
        "effects\n",
        rivalRiders.size() + 1, race.figureParts, race.fireballs, race.particles, race.effects);
    bench::PrintGlCounts("game frame", race.counts);
    reporter.PrintRatio("time, game frame / its replay", "GameFrame", "ReplayedFrame", 1.25);
    std::printf("%-40s %6.2f (goal at most 1.25; median of %zu pairs)\n",
                "time, frame / replay drawn in turn", Median(PairRatios()), PairRatios().size());
    const double frame = reporter.Seconds("GameFrame");
    const struct {
      const char* what;
      const char* benchmark;
    } updates[] = {{"race update, in whole frames", "GameUpdateInFrames"},
                   {"race update, alone", "GameUpdateAlone"}};
    for (const auto& u : updates) {
      const double update = reporter.Seconds(u.benchmark);
      if (update > 0 && frame > 0)
        std::printf("%-40s %6.3f ms (%.2f of a frame's drawing)\n", u.what, update * 1e3,
                    update / frame);
    }
    std::printf("recorded frame: %zu calls%s%s\n", race.recording ? race.recording->CallCount() : 0,
                race.recording && !race.recording->Gap().empty() ? ", not replayable from " : "",
                race.recording ? race.recording->Gap().c_str() : "");
  }
  gameApp.StopDevice();
  gameApp.OnShutdown();
  benchmark::Shutdown();
  return 0;
}
