// The race set-up: the device-created hook builds the whole world of one race
// from the files of its track, the riders on the grid, the clocks at zero and
// the countdown started. The device-reset hook that always follows adds what
// depends on the device and the skill level.
#include <cstring>

#include "data/BroomInfo.h"
#include "data/GameSettings.h"
#include "data/PlayerProfile.h"
#include "data/TrackInfo.h"
#include "menus/MenuBackdrop.h"
#include "race/FigurePlacement.h"
#include "race/GameApp.h"
#include "race/RaceGlobals.h"
#include "race/RaceState.h"
#include "race/RaceStates.h"
#include "race/RaceWorld.h"
#include "race/RiderGrid.h"
#include "race/Riders.h"
#include "race/TrackConfig.h"
#include "race/TrackLoading.h"
#include "scene/Figure.h"
#include "scene/ModelCache.h"
#include "shell/TextureFont.h"

using platform::Status;

namespace {

constexpr const char* SCHOOLS[SCHOOL_COUNT] = {
    "British",    "Canadian",  "Australian", "San Marinese", "Spanish", "Malaysian",
    "Monegasque", "Austrian",  "European",   "Belgian",      "French",  "German",
    "Hungarian",  "Brazilian", "Italian",    "American",     "Japanese"};

// The set-up's own states serve its loading screen only: the reset sets the
// race's before any frame.
constexpr float SETUP_FAR_DISTANCE = 12000.0f;
constexpr uint32_t SETUP_FOG_COLOUR = 0x5555AAAAu;

void CopySchoolNames() {
  for (int i = 0; i < SCHOOL_COUNT; ++i) {
    std::strncpy(schoolNames[i], SCHOOLS[i], SCHOOL_NAME_SIZE - 1);
    schoolNames[i][SCHOOL_NAME_SIZE - 1] = '\0';
  }
}

void LoadBroom(const PlayerProfile& profile) {
  broomInfo.Load("cfg\\broom" + std::to_string(RaceBroom(profile)) + ".inf");
  maxSpeed = static_cast<float>(broomInfo.topSpeed);
}

void PlaceCamera() {
  camera.position = {1.0f, 170.0f, 1.0f};
  camera.TurnTowards(camera.up, {0.0f, 1000.0f, 0.0f});
}

void StartRaceTimers() {
  countdownStage = 1;
  raceTimers[RACE_TIMER_BLINK].Start(1.0f, 9999.0f);
  finalPlace = NO_INDEX;
  raceTimers[RACE_TIMER_RADAR_BLINK].Start(0.5f, 9999.0f);
  raceTimers[RACE_TIMER_START].Start(6.0f, 0.0f);
}

void ResetClocks() {
  lapClock = RaceClock();
  raceClock = RaceClock();
  bestLap = RaceClock{100.0f, 100.0f, 100.0f, 100.0f};
}

// A finished race rebuilt (by a window command) stays finished, with its
// place, its laps and its stopped clocks, and without a new countdown: its
// finish has counted and must not count again.
void KeepFinish() {
  raceTimers[RACE_TIMER_BLINK].Start(1.0f, 9999.0f);
  raceTimers[RACE_TIMER_RADAR_BLINK].Start(0.5f, 9999.0f);
  if (!playerRiders.empty() && playerRiders[0])
    playerRiders[0]->lapsDone = playerRiders[0]->totalLaps;
}

// The settings file is read at start-up only. After that the menus hold the
// settings: the player they show races, at that player's level, though the
// file may not have been saved since the player list's arrows picked them.
void ReadSettingsAtStartUp() {
  if (firstDeviceReset) LoadSettings();
}

// The riders, with the sky box made between the menu riders and the rivals.
void BuildRiders(platform::gfx::Device* device) {
  const int32_t broom = RaceBroom(RaceProfile());
  playerRiders.clear();
  rivalRiders.clear();
  trackFlags.clear();
  BuildRoster(broom, device);
  for (const auto& rider : playerRiders) rider->totalLaps = RaceLapCount();
  for (const auto& rider : rivalRiders) rider->totalLaps = RaceLapCount();
}

}  // namespace

Status GameApp::OnDeviceCreated() {
  CopySchoolNames();
  // The track is chosen once, from the settings and profiles as they are in
  // memory, and kept for the whole race: the figures come from it too, and
  // the finish moves currentTrack on while the race is still shown, so a
  // finished race is rebuilt on its own track.
  const bool finished = finalPlace != NO_INDEX;
  if (!finished) {
    raceTrackNumber = RaceTrackNumber();
    ResetRaceStandIn();
  }
  const std::string trackFile = TrackFileName(raceTrackNumber);
  // The record the finish compares and rewrites is the built track's.
  trackInfo.Load(TrackInfoFileName(raceTrackNumber));
  for (TextureFont* font : fontList) font->CreateGlyphs(device.get());
  ReadSettingsAtStartUp();
  fieldOfView = MENU_FIELD_OF_VIEW;
  SetRaceStates(*this, SETUP_FAR_DISTANCE, SETUP_FOG_COLOUR, 8000.0f, 12000.0f);
  SetScreenScale(*this);
  DrawLoadingScreen("intro.jpg", 0.0f);
  LoadTrackConfig(trackFile);
  LoadPlayerProfiles();
  LoadPathAndRings();
  RequireGridPoints(aiPoints.size());
  RecreateModelCache();
  BuildRiders(device.get());
  LoadFlags(device.get());
  BuildTerrain(device.get());
  SetFlagsOnTerrain();
  placards.clear();
  CreateMeshCache();
  LoadFigures(device.get());
  CreatePlacard(device.get());
  PlaceTrackFigures();
  for (Figure& figure : trackFigures) figure.AttachToPathPoint(pathPoints);
  ResetMenuBackdrop();
  LoadBroom(RaceProfile());
  PlaceCamera();
  if (finished) {
    KeepFinish();
  } else {
    StartRaceTimers();
    ResetClocks();
  }
  return platform::S_OK;
}
