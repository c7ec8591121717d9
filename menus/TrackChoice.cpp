/*
 * Runs the track choice screen for training, single races and the championship, and starts the
 * race from it. The menu handlers set gameMode, and for a championship currentTrack too;
 * ShowTrackChoice then builds the screen from these globals and records the changeable elements in
 * trackChoice. The arrows do not rebuild the screen: they change currentTrack or the lap count and
 * rewrite the recorded elements, if the screen still holds them. A championship has no arrows, as
 * its stage and laps follow the player's profile.
 */
#include "menus/TrackChoice.h"

#include <cstdio>
#include <string>

#include "data/GameSettings.h"
#include "data/PlayerProfile.h"
#include "data/TrackInfo.h"
#include "menus/BroomShop.h"
#include "menus/MainMenu.h"
#include "menus/ScreenKit.h"
#include "menus/TopTen.h"
#include "menus/widgets/MenuScreen.h"
#include "race/GameApp.h"
#include "race/RaceFinish.h"
#include "race/RaceGlobals.h"
#include "race/RaceState.h"
#include "race/RaceWorld.h"
#include "shell/RunControls.h"

namespace {

constexpr uint32_t PANEL_COLOR = 0xFF643C0F;
constexpr uint32_t BUTTON_COLOR = 0xFF1AA320;

// Pointers to elements the screen owns, renewed by each ShowTrackChoice; the arrows stay unset in
// a championship.
TrackChoiceElements trackChoice;

// Leaves currentTrack as it was, unlike OnChampionship, so the last chosen track comes up again.
void ChooseKindOfPlay(int32_t mode) {
  racePaused = 0;
  gameMode = mode;
  ShowTrackChoice();
}

MenuScreen& TrackScreen() {
  return *menuScreens.Find(SCREEN_TRACK_CHOICE);
}

std::string PreviewList(int track) {
  char name[32];
  std::snprintf(name, sizeof name, "track%d.int", track);
  return name;
}

// Changes the pictures of the existing widget, with the same blend, kind and filters that
// ShowTrackChoice gives it, so that a stepped preview is drawn like a fresh one.
void LoadPreview(Widget& preview, int track) {
  preview.LoadImages(PreviewList(track).c_str(), BLEND_ALPHA, WIDGET_PICTURE, SMOOTH_FILTERS.mip,
                     SMOOTH_FILTERS.min, SMOOTH_FILTERS.mag);
}

void LoadTrackInfo(int track) {
  trackInfo.Load(TrackInfoFileName(track));
}

// The best result follows the settings' skill level; each level's record
// was flown over its own number of laps.
void BestResultText(char* text, size_t size) {
  const int32_t* time = nullptr;
  const char* name = nullptr;
  int laps = 0;
  switch (gameSettings.skillLevel) {
    case 0:
      time = trackInfo.bestTime3, name = trackInfo.bestName3, laps = 3;
      break;
    case 1:
      time = trackInfo.bestTime4, name = trackInfo.bestName4, laps = 4;
      break;
    case 2:
      time = trackInfo.bestTime5, name = trackInfo.bestName5, laps = 5;
      break;
    default:
      // With an unknown level `time` and `name` are still nullptr, so the function must return
      // before the format below reads them.
      std::snprintf(text, size, "Best result : ");
      return;
  }
  // Times 1, 23 and 45 at level 1 give "Best result: 01:23:45 (4 laps)" and the name.
  std::snprintf(text, size, "Best result: %02d:%02d:%02d (%d laps) %s", time[0], time[1], time[2],
                laps, name);
}

// The information of trackInfo. The labels' measures stay those of their
// captions.
void FillInformationPanel() {
  // Checking the first label is enough: one build adds all five, and one clearing removes them
  // together.
  if (!ScreenHolds(TrackScreen(), trackChoice.info[0])) return;
  const auto& info = trackChoice.info;
  char text[TextLabel::TEXT_SIZE];
  std::snprintf(text, sizeof text, "Name: %s", trackInfo.trackName);
  SetLabelText(*info[0], text);
  std::snprintf(text, sizeof text, "Country: %s", trackInfo.countryName);
  SetLabelText(*info[1], text);
  // The length is kept in thousandths of a mile. Three padded digits keep 2045 as "2.045", where a
  // plain %d would show "2.45".
  std::snprintf(text, sizeof text, "Length: %d.%03d miles", trackInfo.trackLength / 1000,
                trackInfo.trackLength % 1000);
  SetLabelText(*info[2], text);
  std::snprintf(text, sizeof text, "Opening year: %d", trackInfo.openingYear);
  SetLabelText(*info[3], text);
  BestResultText(text, sizeof text);
  SetLabelText(*info[4], text);
}

void ShowLaps() {
  if (!ScreenHolds(TrackScreen(), trackChoice.laps)) return;
  char text[16];
  std::snprintf(text, sizeof text, "%d", gameSettings.lapCount);
  SetLabelText(*trackChoice.laps, text);
}

// Walks the tracks as a ring: one step past TRACK_COUNT is 1, and one step below 1 is TRACK_COUNT.
// The information must be loaded before the panel is filled, because the panel reads trackInfo.
void StepTrack(int step) {
  currentTrack += step;
  if (currentTrack > TRACK_COUNT) currentTrack = 1;
  if (currentTrack < 1) currentTrack = TRACK_COUNT;
  if (ScreenHolds(TrackScreen(), trackChoice.preview))
    LoadPreview(*trackChoice.preview, currentTrack);
  LoadTrackInfo(currentTrack);
  FillInformationPanel();
}

// Laps run in a ring from 1 to 9, so 9 + 1 becomes 1 and 1 - 1 becomes 9. The new count is saved
// at each click, while a change of track is not.
void StepLaps(int step) {
  gameSettings.lapCount += step;
  if (gameSettings.lapCount > 9) gameSettings.lapCount = 1;
  if (gameSettings.lapCount < 1) gameSettings.lapCount = 9;
  ShowLaps();
  SaveSettings();
}

// A button of the bottom row: its shadow 3 left and 3 up.
void AddBottomButton(MenuScreen& screen, const char* text, int32_t x, WidgetCallback action) {
  AddTextButton(screen, text, x, 648, 3.0f, BUTTON_COLOR, FONT_TITLE, TEXT_ALIGN_LEFT, action,
                {-3, -3});
}

// A small button with a black copy one unit left and up.
void AddSmallButton(MenuScreen& screen, const char* text, int32_t x, WidgetCallback action) {
  AddTextButton(screen, text, x, 606, 1.0f, BUTTON_COLOR, FONT_TEXT, TEXT_ALIGN_LEFT, action,
                {-1, -1, 0xFF000000});
}

const char* TitleText() {
  switch (gameMode) {
    case MODE_TRAINING:
      return "Training. Choose a track.";
    case MODE_SINGLE_RACE:
      return "Single race. Choose a track.";
    case MODE_CHAMPIONSHIP:
      return "Championship.";
    default:
      return "";
  }
}

}  // namespace

void OnTraining(void*) {
  ChooseKindOfPlay(MODE_TRAINING);
}
void OnSingleRace(void*) {
  ChooseKindOfPlay(MODE_SINGLE_RACE);
}

void OnChampionship(void*) {
  racePaused = 0;
  gameMode = MODE_CHAMPIONSHIP;
  // In a championship currentTrack counts the stage, so with no stages done it is 1.
  currentTrack = ShownProfile().stagesDone + 1;
  ShowTrackChoice();
}

const TrackChoiceElements& TrackChoiceShown() {
  return trackChoice;
}

int ShownTrackNumber() {
  return RaceTrackNumber();
}

void ShowTrackChoice() {
  MenuScreen& screen = BeginScreenBuild(SCREEN_TRACK_CHOICE, ScreenActivation::BEFORE_CLEARING);
  // Forgets the elements just cleared; in a championship nothing below would overwrite the old
  // arrows.
  trackChoice = {};
  // After the last stage of a championship, stagesDone + 1 can lie past the last track.
  if (currentTrack > TRACK_COUNT) currentTrack = 1;
  // The screen always shows the saved profiles.
  LoadPlayerProfiles();
  // Taken once, after currentTrack is back in range, so that the preview and the information panel
  // agree on the track.
  const int track = ShownTrackNumber();
  const bool championship = gameMode == MODE_CHAMPIONSHIP;

  AddBackground(screen);
  AddWidget(screen, "frame.int", WIDGET_PICTURE, BLEND_ALPHA, {370, 125, 260, 210, 0.5f},
            0xFFFFFFFF);
  trackChoice.preview = &AddWidget(screen, PreviewList(track).c_str(), WIDGET_PICTURE, BLEND_ALPHA,
                                   {375, 130, 250, 200, 0.5f}, 0xFFFFFFFF, nullptr, SMOOTH_FILTERS);
  if (!championship) {
    trackChoice.prevTrack =
        &AddArrow(screen, "arrow_left.int", {300, 210, 40, 60, 0.5f}, 0xFF57168F, OnPrevTrack);
    trackChoice.nextTrack =
        &AddArrow(screen, "arrow_right.int", {650, 210, 40, 60, 0.5f}, 0xFF57168F, OnNextTrack);
    trackChoice.fewerLaps =
        &AddArrow(screen, "arrow_left.int", {470, 550, 30, 30, 0.5f}, 0xFFAA00F8, OnFewerLaps);
    trackChoice.moreLaps =
        &AddArrow(screen, "arrow_right.int", {570, 550, 30, 30, 0.5f}, 0xFFAA00F8, OnMoreLaps);
  }

  AddPlayerBox(screen, ShownProfile());
  AddTitle(screen, TitleText());
  if (championship) {
    AddSmallButton(screen, "New championship", 271, OnNewChampionship);
    AddSmallButton(screen, "Change broom", 651, OnChangeBroom);
    AddBottomButton(screen, "Top10", 453, OnShowTopTen);
    char stage[32];
    // Shows the stage, which need not be the number of the track in the preview.
    std::snprintf(stage, sizeof stage, "Phase : %d", currentTrack);
    AddLabel(screen, stage, 360, 510, 1.0f, PANEL_COLOR, FONT_TEXT, TEXT_ALIGN_LEFT);
  }
  AddLabel(screen, "Laps : ", 360, 550, 1.0f, PANEL_COLOR, FONT_TEXT, TEXT_ALIGN_LEFT);
  AddBottomButton(screen, "Back", 273, OnBackToMainMenu);
  AddBottomButton(screen, "Start", 653, OnStartRace);
  // The championship's laps follow the player's skill, and are saved.
  if (championship) {
    // Indexed by skill, with the same lap counts that BestResultText names for the levels. A skill
    // outside 0 to 2 leaves the lap count alone. This has to come before the count is written into
    // its label below.
    static constexpr int32_t LAPS_OF_SKILL[] = {3, 4, 5};
    const int32_t skill = ShownProfile().playerSkill;
    if (skill >= 0 && skill <= 2) gameSettings.lapCount = LAPS_OF_SKILL[skill];
    SaveSettings();
  }
  char laps[16];
  std::snprintf(laps, sizeof laps, "%d", gameSettings.lapCount);
  trackChoice.laps =
      &AddLabel(screen, laps, 530, 550, 1.0f, PANEL_COLOR, FONT_TEXT, TEXT_ALIGN_LEFT);
  // The order must match the indices in FillInformationPanel, which soon replaces these captions
  // with full lines.
  const char* const captions[TRACK_INFO_LINE_COUNT] = {
      "Name : ", "Country : ", "Length : ", "Opening year : ", "Best result : "};
  for (size_t i = 0; i < TRACK_INFO_LINE_COUNT; ++i)
    trackChoice.info[i] = &AddLabel(screen, captions[i], 360, 360 + 30 * int32_t(i), 1.0f,
                                    PANEL_COLOR, FONT_TEXT, TEXT_ALIGN_LEFT);
  // Comes last because the panel needs both the loaded trackInfo and the five recorded labels.
  LoadTrackInfo(track);
  FillInformationPanel();
}

void OnPrevTrack(void*) {
  StepTrack(-1);
}
void OnNextTrack(void*) {
  StepTrack(+1);
}
void OnFewerLaps(void*) {
  StepLaps(-1);
}
void OnMoreLaps(void*) {
  StepLaps(+1);
}

void OnStartRace(void*) {
  gameApp.StartRace();
}

// Goes through ShowTrackChoice although no click is awaited, because that brings the track into
// range, loads the profiles and settles a championship's laps before the race starts.
void StartRaceOnTrack(int32_t mode, int32_t track) {
  gameMode = mode;
  currentTrack = track;
  ShowTrackChoice();
  gameApp.StartRace();
}

platform::Status GameApp::StartRace() {
  TraceHook("start race");
  gameState = STATE_RACE;
  racePaused = 1;
  // A new race: the one finished before is over.
  finalPlace = NO_INDEX;
  // The world is rebuilt for the shown track within this frame, by the
  // device hooks themselves; the device stays as it is. The clear of this
  // screen ends its update.
  OnDeviceDestroyed();
  OnDeviceCreated();
  OnDeviceLost();
  OnDeviceReset();
  // Set again after the hooks, so the race begins paused whatever they did to the flag.
  racePaused = 1;
  return platform::S_OK;
}

void OnNewChampionship(void*) {
  ShowNewChampionshipConfirm();
}

// Both answers lead back to ShowTrackChoice, but only Yes changes the profile.
void ShowNewChampionshipConfirm() {
  MenuScreen& screen =
      BeginScreenBuild(SCREEN_NEW_CHAMPIONSHIP_CONFIRM, ScreenActivation::AFTER_CLEARING);
  const char* const question[] = {"Do you want to start new championship?"};
  const int32_t questionY[] = {300};
  AddQuestion(screen, OnNewChampionshipYes, OnNewChampionshipNo, question, questionY, 1);
}

void OnNewChampionshipYes(void*) {
  // Without a profile there is nothing to restart or save.
  if (PlayerProfile* profile = CurrentPlayerProfile()) {
    RestartChampionship(*profile);
    profile->ShuffleTrackOrder();
    // Must come before ShowTrackChoice, which loads the saved profiles again and would otherwise
    // undo the restart.
    SavePlayerProfiles();
  }
  // Read after the restart, so the stage matches the profile as it now stands; without a profile
  // the default record supplies it.
  currentTrack = ShownProfile().stagesDone + 1;
  ShowTrackChoice();
}

void OnNewChampionshipNo(void*) {
  ShowTrackChoice();
}
