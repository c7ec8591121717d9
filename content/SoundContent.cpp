#include "content/SoundContent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "content/WaveWriter.h"

namespace content {

const char* const SOUND_NAMES[12] = {
    "die.wav",          "fire.wav",       "wind02.wav",      "explode_figure.wav",
    "explode_land.wav", "push_arrow.wav", "push_button.wav", "player_pain.wav",
    "count.wav",        "count_last.wav", "red_ring.wav",    "blue_ring.wav"};

namespace {

constexpr double RATE = SOUND_RATE;
constexpr double TWO_PI = 6.283185307179586;

using Signal = std::vector<double>;

// A small generator of its own, so that every build makes the same noise
// whatever else draws random numbers.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state(seed ? seed : 1) {}
  // -1 .. 1
  double Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state / 2147483648.0 - 1.0;
  }
  // 0 .. 1
  double Unit() { return (Next() + 1.0) * 0.5; }

 private:
  uint32_t state;
};

// A two-pole state-variable filter whose cutoff may change every sample.
class Filter {
 public:
  explicit Filter(double resonance = 1.0) : damping(1.0 / resonance) {}
  void Step(double in, double cutoff) {
    const double f = 2.0 * std::sin(3.141592653589793 * std::clamp(cutoff, 20.0, 4000.0) / RATE);
    low += f * band;
    const double high = in - low - damping * band;
    band += f * high;
  }
  double LowPass(double in, double cutoff) {
    Step(in, cutoff);
    return low;
  }
  double BandPass(double in, double cutoff) {
    Step(in, cutoff);
    return band * damping;
  }

 private:
  double damping;
  double low = 0;
  double band = 0;
};

Signal Silence(double seconds) {
  return Signal(static_cast<size_t>(seconds * RATE), 0.0);
}

double TimeOf(size_t i) {
  return static_cast<double>(i) / RATE;
}

// Rises linearly over `attack`, then falls by e every `decay` seconds.
double Strike(double t, double attack, double decay) {
  if (t < 0) return 0;
  return t < attack ? t / attack : std::exp(-(t - attack) / decay);
}

// A frequency gliding exponentially from `from` to `to` over `seconds`.
double Glide(double t, double from, double to, double seconds) {
  return from * std::pow(to / from, std::clamp(t / seconds, 0.0, 1.0));
}

// Adds a tone whose frequency follows `frequency`(t), with `harmonics` as
// the weights of its first partials, shaped by `envelope`(t).
void AddTone(Signal& s, double start, const std::function<double(double)>& frequency,
             const std::vector<double>& harmonics, const std::function<double(double)>& envelope) {
  double phase = 0;
  for (size_t i = static_cast<size_t>(start * RATE); i < s.size(); ++i) {
    const double t = TimeOf(i) - start;
    const double e = envelope(t);
    phase += TWO_PI * frequency(t) / RATE;
    double v = 0;
    for (size_t h = 0; h < harmonics.size(); ++h) v += harmonics[h] * std::sin(phase * (h + 1));
    s[i] += e * v;
  }
}

// A struck bell: inharmonic partials, the higher ones dying sooner.
void AddBell(Signal& s, double start, double base, double level, double decay) {
  const double ratios[] = {1.0, 2.0, 2.76, 4.07, 5.43};
  const double weights[] = {1.0, 0.55, 0.45, 0.25, 0.15};
  for (int p = 0; p < 5; ++p) {
    const double partialDecay = decay / (1.0 + p * 0.6);
    AddTone(
        s, start, [&](double) { return base * ratios[p]; }, {1.0},
        [&](double t) { return level * weights[p] * Strike(t, 0.002, partialDecay); });
  }
}

// Sparse clicks through a band-pass: crackling fire, debris, dirt.
void AddCrackle(Signal& s, Noise& noise, double from, double to, double perSecond, double level,
                double cutoff) {
  Filter filter(2.0);
  double click = 0;
  for (size_t i = static_cast<size_t>(from * RATE); i < s.size() && TimeOf(i) < to; ++i) {
    if (noise.Unit() < perSecond / RATE) click = level * (0.5 + noise.Unit());
    click *= 0.93;
    s[i] += filter.BandPass(click * noise.Next(), cutoff);
  }
}

// Scales to `peak` of full scale and fades the last few milliseconds out, so
// that nothing clicks at the end.
std::vector<int16_t> Finish(Signal s, double peak, bool fadeOut = true) {
  double most = 0;
  for (double v : s) most = std::max(most, std::fabs(v));
  const double scale = most > 0 ? peak * 32767.0 / most : 0;
  const size_t fade = fadeOut ? std::min<size_t>(s.size(), static_cast<size_t>(0.006 * RATE)) : 0;
  std::vector<int16_t> out(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    double v = s[i] * scale;
    if (i + fade >= s.size() && fade) v *= static_cast<double>(s.size() - 1 - i) / fade;
    out[i] = static_cast<int16_t>(std::lround(std::clamp(v, -32767.0, 32767.0)));
  }
  return out;
}

// A rival knocked out of the air: a dizzy wail falling away, wobbling.
std::vector<int16_t> Die() {
  Signal s = Silence(0.9);
  AddTone(
      s, 0,
      [](double t) { return Glide(t, 720, 110, 0.9) * (1.0 + 0.06 * std::sin(TWO_PI * 7 * t)); },
      {1.0, 0.35, 0.15}, [](double t) { return std::min(t / 0.02, 1.0) * (1.0 - t / 0.9); });
  Noise noise(11);
  Filter filter(3.0);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = TimeOf(i);
    s[i] += 0.25 * filter.BandPass(noise.Next(), Glide(t, 1800, 300, 0.9)) * (1.0 - t / 0.9);
  }
  return Finish(s, 0.8);
}

// A fireball thrown: a whoosh rising and falling, a low boom and crackling.
std::vector<int16_t> Fire() {
  Signal s = Silence(0.7);
  Noise noise(23);
  Filter filter(2.5);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = TimeOf(i);
    const double cutoff = t < 0.2 ? Glide(t, 350, 3200, 0.2) : Glide(t - 0.2, 3200, 700, 0.5);
    s[i] += filter.BandPass(noise.Next(), cutoff) * Strike(t, 0.05, 0.22);
  }
  AddTone(
      s, 0, [](double t) { return Glide(t, 160, 55, 0.3); }, {1.0, 0.3},
      [](double t) { return 0.6 * Strike(t, 0.01, 0.12); });
  AddCrackle(s, noise, 0.03, 0.6, 60, 0.8, 2500);
  return Finish(s, 0.85);
}

// The wind of flight: filtered noise with a slowly wandering pitch and
// strength. Every slow change turns a whole number of times in the loop, and
// the last quarter second is blended into the start, so that it loops
// without a seam.
std::vector<int16_t> Wind() {
  constexpr double LOOP_SECONDS = 4.0;
  constexpr double BLEND_SECONDS = 0.25;
  const size_t loop = static_cast<size_t>(LOOP_SECONDS * RATE);
  const size_t blend = static_cast<size_t>(BLEND_SECONDS * RATE);
  const size_t preroll = 4096;
  Noise noise(37);
  Filter gust(1.6);
  Filter rumble(0.8);
  Signal raw(loop + blend);
  for (size_t i = 0; i < preroll + loop + blend; ++i) {
    const double t = TimeOf((i + loop - preroll % loop) % loop) / LOOP_SECONDS;  // 0 .. 1 per loop
    const double centre = 520 + 220 * std::sin(TWO_PI * t) + 120 * std::sin(TWO_PI * 3 * t + 1.0);
    const double strength =
        0.65 + 0.25 * std::sin(TWO_PI * 2 * t + 0.5) + 0.1 * std::sin(TWO_PI * 5 * t);
    const double n = noise.Next();
    const double v = strength * (gust.BandPass(n, centre) + 0.6 * rumble.LowPass(n, 180));
    if (i >= preroll) raw[i - preroll] = v;
  }
  Signal s(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(loop));
  for (size_t i = 0; i < blend; ++i) {
    const double w = static_cast<double>(i) / blend;
    // Equal-power blend of two unrelated noises keeps the loudness even.
    s[i] = raw[i] * std::sin(w * TWO_PI / 4) + raw[loop + i] * std::cos(w * TWO_PI / 4);
  }
  return Finish(s, 0.7, false);
}

// A burst of noise darkening as it dies, a thump under it and debris.
Signal Explosion(uint32_t seed, double seconds, double brightFrom, double brightTo, double decay,
                 double thumpFrom, double debrisLevel) {
  Signal s = Silence(seconds);
  Noise noise(seed);
  Filter filter(0.9);
  Filter rumble(0.7);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = TimeOf(i);
    const double n = noise.Next();
    const double cutoff = Glide(t, brightFrom, brightTo, seconds * 0.6);
    s[i] += (filter.LowPass(n, cutoff) + 0.8 * rumble.LowPass(n, 120)) * Strike(t, 0.004, decay);
  }
  AddTone(
      s, 0, [&](double t) { return Glide(t, thumpFrom, thumpFrom * 0.4, 0.4); }, {1.0, 0.2},
      [](double t) { return 0.9 * Strike(t, 0.003, 0.18); });
  AddCrackle(s, noise, 0.08, seconds * 0.7, 35, debrisLevel, 1800);
  return s;
}

// Pushes the loud start of a burst into a soft limit, for weight.
Signal Saturate(Signal s, double drive) {
  double most = 0;
  for (double v : s) most = std::max(most, std::fabs(v));
  if (most > 0)
    for (double& v : s) v = std::tanh(drive * v / most);
  return s;
}

// An obstacle blown apart: bright, with wood and stone flying.
std::vector<int16_t> ExplodeFigure() {
  return Finish(Saturate(Explosion(41, 1.3, 4000, 300, 0.32, 95, 1.2), 3.0), 0.9);
}

// A fireball into the ground: duller, deeper, a long rumble and falling dirt.
std::vector<int16_t> ExplodeLand() {
  return Finish(Saturate(Explosion(43, 1.6, 1500, 140, 0.5, 70, 0.5), 2.5), 0.9);
}

// The click of an image widget.
std::vector<int16_t> PushArrow() {
  Signal s = Silence(0.06);
  AddTone(
      s, 0, [](double) { return 1400.0; }, {1.0, 0.2},
      [](double t) { return Strike(t, 0.001, 0.012); });
  Noise noise(53);
  for (size_t i = 0; i < static_cast<size_t>(0.002 * RATE); ++i) s[i] += 0.4 * noise.Next();
  return Finish(s, 0.7);
}

// A text button: two quick rising pips.
std::vector<int16_t> PushButton() {
  Signal s = Silence(0.13);
  const std::vector<double> tone{1.0, 0.0, 0.2};
  AddTone(
      s, 0, [](double) { return 900.0; }, tone,
      [](double t) { return t < 0.05 ? Strike(t, 0.002, 0.03) : 0.0; });
  AddTone(
      s, 0.05, [](double) { return 1200.0; }, tone,
      [](double t) { return Strike(t, 0.002, 0.035); });
  return Finish(s, 0.7);
}

// The player's rider hit: a short "ugh", a falling voice through the two
// formants of the vowel, with breath.
std::vector<int16_t> PlayerPain() {
  Signal s = Silence(0.4);
  Noise noise(61);
  Filter first(6.0);
  Filter second(8.0);
  Filter breath(1.5);
  double phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = TimeOf(i);
    phase += Glide(t, 190, 120, 0.4) * (1.0 + 0.01 * noise.Next()) / RATE;
    phase -= std::floor(phase);
    const double pulse = 1.0 - 2.0 * phase;  // sawtooth, rich in harmonics
    const double voiced = first.BandPass(pulse, 650) + 0.6 * second.BandPass(pulse, 1100);
    const double air = 0.15 * breath.BandPass(noise.Next(), 1500);
    const double envelope = std::min(t / 0.025, 1.0) * std::exp(-std::max(0.0, t - 0.12) / 0.09);
    s[i] = (voiced + air) * envelope;
  }
  return Finish(s, 0.85);
}

// A step of the countdown.
std::vector<int16_t> Count() {
  Signal s = Silence(0.3);
  AddTone(
      s, 0, [](double) { return 880.0; }, {1.0, 0.25, 0.08},
      [](double t) {
        return std::min(t / 0.005, 1.0) * (t < 0.18 ? 1.0 : std::exp(-(t - 0.18) / 0.03));
      });
  return Finish(s, 0.8);
}

// "GO": higher, fuller and longer.
std::vector<int16_t> CountLast() {
  Signal s = Silence(0.75);
  auto envelope = [](double t) {
    return std::min(t / 0.005, 1.0) * (t < 0.4 ? 1.0 : std::exp(-(t - 0.4) / 0.1));
  };
  for (double f : {1320.0, 1760.0, 2640.0})
    AddTone(
        s, 0, [f](double t) { return f * (1.0 + 0.004 * std::sin(TWO_PI * 6 * t)); }, {1.0, 0.2},
        [&](double t) { return envelope(t) * 1320.0 / f; });
  return Finish(s, 0.8);
}

// A red ring taken: a warm chime, two bells a hair apart in pitch beating.
std::vector<int16_t> RedRing() {
  Signal s = Silence(0.9);
  AddBell(s, 0, 740, 1.0, 0.45);
  AddBell(s, 0, 743, 0.7, 0.45);
  AddBell(s, 0.07, 555, 0.5, 0.4);
  return Finish(s, 0.8);
}

// A blue ring taken: a rising sparkle of bells over shimmering air.
std::vector<int16_t> BlueRing() {
  Signal s = Silence(0.8);
  const double notes[] = {1047, 1319, 1568, 2093};
  for (int n = 0; n < 4; ++n) AddBell(s, n * 0.07, notes[n], 1.0 - n * 0.12, 0.25);
  Noise noise(71);
  Filter shimmer(4.0);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = TimeOf(i);
    s[i] += 0.3 * shimmer.BandPass(noise.Next(), Glide(t, 1500, 3800, 0.6)) * Strike(t, 0.1, 0.25);
  }
  return Finish(s, 0.8);
}

}  // namespace

std::vector<int16_t> SynthesiseSound(const std::string& name) {
  struct Maker {
    const char* name;
    std::vector<int16_t> (*make)();
  };
  static const Maker makers[] = {
      {"die.wav", Die},
      {"fire.wav", Fire},
      {"wind02.wav", Wind},
      {"explode_figure.wav", ExplodeFigure},
      {"explode_land.wav", ExplodeLand},
      {"push_arrow.wav", PushArrow},
      {"push_button.wav", PushButton},
      {"player_pain.wav", PlayerPain},
      {"count.wav", Count},
      {"count_last.wav", CountLast},
      {"red_ring.wav", RedRing},
      {"blue_ring.wav", BlueRing},
  };
  for (const Maker& m : makers)
    if (name == m.name) return m.make();
  return {};
}

int WriteSounds(const std::string& folder) {
  const std::string soundFolder = (std::filesystem::path(folder) / "sound").string();
  for (const char* name : SOUND_NAMES) {
    if (!WriteWave(name, soundFolder, SynthesiseSound(name), SOUND_RATE)) {
      std::fprintf(stderr, "zephrin-content: cannot write sound/%s\n", name);
      return -1;
    }
  }
  return 0;
}

}  // namespace content
