#include "race/RaceHud.h"

#include <cstdio>

#include "race/RaceWorld.h"
#include "race/Riders.h"
#include "shell/TextureFont.h"

namespace {

constexpr uint32_t RED = 0xFFFF0000;
constexpr uint32_t PLACE_COLOUR = 0xFF869AC3;  // 134, 154, 195

constexpr int32_t NOT_FINISHED = 9999;

HudText Centred(std::string text, int font, float scale, float sx, float sy, float x, float y,
                uint32_t colour) {
  return {std::move(text), font, TEXT_ALIGN_CENTER, scale, sx, sy, x, y, colour};
}

HudText Left(std::string text, float sx, float sy, float x, float y) {
  return {std::move(text), 1, TEXT_ALIGN_LEFT, 1.0f, sx, sy, x, y, RED};
}

template <typename... Args>
std::string Format(const char* format, Args... args) {
  char text[128];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

}  // namespace

std::string ClockText(const RaceClock& clock) {
  return Format("%02d:%02d:%02d", static_cast<int>(clock.minutes), static_cast<int>(clock.seconds),
                static_cast<int>(clock.fraction * 100.0f));
}

HudState HudStateNow(const PlayerRider& player) {
  HudState state;
  state.finalPlace = finalPlace;
  state.championship = gameMode == MODE_CHAMPIONSHIP;
  state.qualified = finishQualified != 0;
  const RepeatTimer& blink = raceTimers[RACE_TIMER_BLINK];
  state.blink = blink.remaining < 0.65f * blink.period;
  state.place = player.place;
  state.lapsDone = player.lapsDone;
  state.totalLaps = player.totalLaps;
  state.lapCount = RaceLapCount();
  state.lapClock = lapClock;
  state.raceClock = raceClock;
  state.bestLap = bestLap;
  state.wrongWay = !(raceTimers[RACE_TIMER_WRONG_WAY].remaining > 0.0f);
  state.speedHint = !(raceTimers[RACE_TIMER_SPEED_HINT].remaining > 0.0f);
  state.fireHint = !(raceTimers[RACE_TIMER_FIRE_HINT].remaining > 0.0f);
  return state;
}

std::vector<HudText> HudTexts(const HudState& s) {
  std::vector<HudText> texts;
  const bool finished = s.finalPlace != NOT_FINISHED;
  const bool racing = s.lapsDone != s.totalLaps;
  if (finished && s.blink)
    texts.push_back(Centred(Format(" %d   P L A C E ", s.finalPlace), 0, 1.0f, 498, 278, 500, 280,
                            PLACE_COLOUR));
  // Only a finish that did not qualify has to fly the track again.
  if (finished && s.championship && s.finalPlace > 5 && !s.qualified) {
    texts.push_back(
        Centred("W i t h   t h i s   r e s u l t   y o u   a r e   n o t   q u a l "
                "i f i e d   f o r   t h e   n e x t   l e v e l .",
                1, 1.0f, 500, 530, 500, 532, RED));
    texts.push_back(Centred("Y o u   h a v e   t o   f l y   t h i s   t r a c k   a g a i n .", 1,
                            1.0f, 500, 550, 500, 552, RED));
  }
  if (finished)
    texts.push_back(
        Centred("p r e s s   E S C   t o   c o n t i n u e", 1, 1.0f, 500, 630, 500, 632, RED));
  if (racing) {
    texts.push_back(Left(Format("place :  %d / 17", s.place + 1), 14, 707, 15, 709));
    texts.push_back(
        Left(Format("lap :  %d / %d ", s.lapsDone + 1, s.lapCount), 467, 717, 468, 719));
  }
  texts.push_back(Left("lap time           : " + ClockText(s.lapClock) + " ", 14, 686, 15, 688));
  texts.push_back(Left("race time        : " + ClockText(s.raceClock) + " ", 14, 665, 15, 667));
  if (s.lapsDone > 0)
    texts.push_back(Left("best lap time : " + ClockText(s.bestLap) + " ", 14, 645, 15, 647));
  if (s.wrongWay && !finished && s.blink)
    texts.push_back(Centred("WRONG WAY", 0, 1.0f, 498, 278, 500, 280, RED));
  if (!finished && s.speedHint) {
    texts.push_back(
        Centred("Y o u   m a y   p r e s s   ' A '   k e y   t o   i n c r e a s e   s p e e d", 1,
                0.8f, 520, 550, 521, 551, RED));
    texts.push_back(
        Centred("Y o u   m a y   p r e s s   ' Z '  k e y   t o   d e c r e a s e   s p e e d", 1,
                0.8f, 520, 585, 521, 586, RED));
  }
  if (!finished && s.fireHint)
    texts.push_back(Centred(
        "Y o u   m a y   p r e s s   S p a c e   b a r   o r   ' S '   k e y   t o   f i r e", 1,
        0.8f, 520, 615, 521, 616, RED));
  return texts;
}

Vec3 RadarPosition(const Vec3& world, float cellSizeX, float cellSizeZ) {
  return {980.0f - world.x / (cellSizeX * 128.0f) * 200.0f, 0.0f,
          540.0f + world.z / (cellSizeZ * 128.0f) * 200.0f};
}
