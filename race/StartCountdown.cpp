// The start countdown: "3", "2", "1" and "GO !!!" in the last four seconds
// before the start, each growing within its second, with a sound at each
// step's first frame.
#include "race/StartCountdown.h"

#include "race/GameApp.h"
#include "race/OneShotSound.h"
#include "race/RaceState.h"
#include "race/RaceWorld.h"
#include "scene/ScreenSprite.h"
#include "shell/TextureFont.h"

const CountdownStep* CountdownStepAt(float startLeft) {
  static constexpr CountdownStep STEPS[] = {
      {"3", 4.0f, 1, "count.wav"},
      {"2", 3.0f, 2, "count.wav"},
      {"1", 2.0f, 3, "count.wav"},
      {"GO !!!", 1.0f, 4, "count_last.wav"},
  };
  // The ranges meet without overlapping: exactly 3.0 seconds left fails the test of "3" and gives
  // "2", while 3.01 still gives "3".
  for (const CountdownStep& step : STEPS)
    if (step.upperEnd - 1.0f < startLeft && startLeft <= step.upperEnd) return &step;
  return nullptr;
}

float CountdownScale(const CountdownStep& step, float startLeft) {
  // With 2.5 seconds left the step is "2", whose upperEnd is 3, so the result is 2 - 1.8 * 0.5 =
  // 1.1.
  return 2.0f - 1.8f * (step.upperEnd - startLeft);
}

void GameApp::DrawStartCountdown() {
  const float startLeft = raceTimers[RACE_TIMER_START].remaining;
  if (!(startLeft > 0.0f)) return;
  const CountdownStep* step = CountdownStepAt(startLeft);
  if (!step) return;
  const float scale = CountdownScale(*step, startLeft);
  TextureFont& font = *fontList[0];
  // The dark copy goes first, two units off on both axes, so that the red text lies over it as a
  // shadow.
  font.DrawAligned(498.0f * screenScaleX, 128.0f * screenScaleY, scale, scale, 0xFF0A0A0A,
                   step->text, TEXT_ALIGN_CENTER, 0);
  font.DrawAligned(500.0f * screenScaleX, 130.0f * screenScaleY, scale, scale, 0xFFFF0000,
                   step->text, TEXT_ALIGN_CENTER, 0);
  // The next frame of the same step finds the stage already one further and stays silent. Taking
  // the stage from the step, not counting up, brings it back in line after a skipped step.
  if (countdownStage == step->stage) PlayOneShotSound(step->sound);
  countdownStage = step->stage + 1;
}
