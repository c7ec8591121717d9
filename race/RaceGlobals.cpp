#include "race/RaceGlobals.h"

const ObjectFrame* racingPlayerFrame = nullptr;

int translucentSrcBlend = 7;
int translucentDestBlend = 1;
int translucentAlphaOp = 4;
int translucentColorOp = 14;
int translucentAlphaFunc = 5;

const LightRecord* FigureLight() {
  return trackLights.empty() ? nullptr : trackLights[0].get();
}

TranslucentStates CurrentTranslucentStates() {
  return {uint32_t(translucentSrcBlend), uint32_t(translucentDestBlend),
          uint32_t(translucentAlphaOp), uint32_t(translucentColorOp)};
}

uint8_t racePaused = 0;

void EndPausedRace() {
  racePaused = 0;
}
float keyDelay = 0.0f;
