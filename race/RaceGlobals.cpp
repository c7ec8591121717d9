#include "race/RaceGlobals.h"

const ObjectFrame* racingPlayerFrame = nullptr;

int translucentSrcBlend = 7;
int translucentDestBlend = 1;
int translucentAlphaOp = 4;
int translucentColorOp = 14;
int translucentAlphaFunc = 5;

uint8_t racePaused = 0;

void EndPausedRace() {
  racePaused = 0;
}
float keyDelay = 0.0f;
