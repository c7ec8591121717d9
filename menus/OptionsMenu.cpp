#include "menus/OptionsMenu.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "data/PlayerProfile.h"
#include "menus/MainMenu.h"
#include "menus/ScreenKit.h"
#include "menus/widgets/MenuScreen.h"
#include "race/GameApp.h"
#include "race/RaceFinish.h"
#include "race/RaceGlobals.h"

GameSettings stagedSettings;

namespace {

constexpr float KNOB_MIN_X = 460.0f;
constexpr float KNOB_MAX_X = 690.0f;
constexpr size_t SKILL_GROUP = 1;  // the second radio group

// The knob stands on whole units and the mappings truncate, so a value it
// cannot stand on exactly would come back lower at every visit: until a knob
// is first moved its hook keeps the live value the screen started from. A
// click on the knob that leaves it in place moves nothing.
struct SliderStart {
  bool moved = false;
  uint8_t level = 0;
  int32_t knobX = 0;
};
SliderStart volumeStart, brightnessStart;
OptionsElements options;

}  // namespace

void ResetOptionsSliderStarts() {
  volumeStart = brightnessStart = SliderStart();
}

namespace {

// True once the knob has left the place the screen put it at.
bool Moved(SliderStart& start, const Slider& slider) {
  if (slider.knob.x != start.knobX) start.moved = true;
  return start.moved;
}

Widget& AddCheckBox(MenuScreen& screen, int32_t x, int32_t y, bool checked, WidgetCallback action) {
  Widget& box = AddWidget(screen, checked ? "check_full.int" : "check_free.int", WIDGET_CHECK_BOX,
                          BLEND_ALPHA, {x, y, 40, 40, 0.5f}, 0xFFF8008D, action);
  box.checked = checked ? 1 : 0;
  return box;
}

Widget& AddSkillRadio(MenuScreen& screen, int32_t skill, int32_t y, uint32_t argb,
                      WidgetCallback action) {
  const bool checked = gameSettings.skillLevel == skill;
  auto radio = std::make_unique<Widget>();
  radio->LoadImages(checked ? "radio_full.int" : "radio_free.int", BLEND_ALPHA, WIDGET_RADIO_BUTTON,
                    SHARP_FILTERS.mip, SHARP_FILTERS.min, SHARP_FILTERS.mag);
  radio->Place(200, y, 40, 40, 0.5f, argb);
  radio->SetOnClick(action);
  radio->checked = checked ? 1 : 0;
  screen.radioGroups[SKILL_GROUP].push_back(std::move(radio));
  return *screen.radioGroups[SKILL_GROUP].back();
}

// A knob on its track, starting at `value` 0..1, with its hook.
Slider& AddSlider(MenuScreen& screen, int32_t knobY, int32_t trackY, uint32_t argb, float value,
                  WidgetCallback hook) {
  auto slider = std::make_unique<Slider>();
  slider->knob.LoadImages("trifle.int", BLEND_ALPHA, WIDGET_SLIDER_KNOB, SHARP_FILTERS.mip,
                          SHARP_FILTERS.min, SHARP_FILTERS.mag);
  slider->knob.Place(600, knobY, 25, 30, 0.5f, argb);
  slider->SetRange(KNOB_MIN_X, KNOB_MAX_X, value);
  slider->SetValue(value);
  slider->knob.SetOnClick(hook);
  slider->track.LoadImages("slider.int", BLEND_ALPHA, WIDGET_PICTURE, SHARP_FILTERS.mip,
                           SHARP_FILTERS.min, SHARP_FILTERS.mag);
  slider->track.Place(460, trackY, 230, 10, 0.6f, argb);
  screen.sliders.push_back(std::move(slider));
  return *screen.sliders.back();
}

// A new level ends what the current player began at the old one: a paused
// race and that player's failed championship attempts.
void CommitAndLeave(void (*changeProfile)(PlayerProfile&)) {
  const bool newLevel = stagedSettings.skillLevel != gameSettings.skillLevel;
  if (newLevel) EndPausedRace();
  gameSettings = stagedSettings;
  // Without a profile (a first run) there is none to change; the empty list
  // is written all the same.
  if (PlayerProfile* profile = CurrentPlayerProfile()) {
    changeProfile(*profile);
    if (newLevel) profile->failedAttempts = 0;
  }
  SavePlayerProfiles();
  SaveSettings();
  ShowMainMenu();
}

}  // namespace

void ShowOptionsMenu() {
  MenuScreen& screen = BeginScreenBuild(SCREEN_OPTIONS_MENU, ScreenActivation::AFTER_CLEARING);
  // The screen starts from the settings in effect, not from the file: a
  // player picked on the player screens and left with ESC stays current, at
  // that player's level.
  stagedSettings = gameSettings;
  options = {};
  AddBackground(screen);
  AddTitle(screen, "Options menu");
  AddLabel(screen, "Sound on", 275, 187, 1.0f, 0xFFF8008D, FONT_TEXT, TEXT_ALIGN_LEFT);
  options.sound = &AddCheckBox(screen, 200, 180, gameSettings.soundOn != 0, OnToggleSound);
  AddLabel(screen, "Skill Level", 200, 280, 0.75f, 0xFF1AA320, FONT_TEXT, TEXT_ALIGN_LEFT);
  AddLabel(screen, "Novice", 275, 357, 1.0f, 0xFF2DC3A9, FONT_TEXT, TEXT_ALIGN_LEFT);
  AddLabel(screen, "Expert", 275, 408, 1.0f, 0xFFFB9011, FONT_TEXT, TEXT_ALIGN_LEFT);
  AddLabel(screen, "Master", 275, 460, 1.0f, 0xFF00F8AF, FONT_TEXT, TEXT_ALIGN_LEFT);
  options.skills = {&AddSkillRadio(screen, 0, 350, 0xFFFFFFFF, OnSkillNovice),
                    &AddSkillRadio(screen, 1, 400, 0xFF2DC3A9, OnSkillExpert),
                    &AddSkillRadio(screen, 2, 450, 0xFF00F8AF, OnSkillMaster)};
  AddTextButton(screen, "Ok", 650, 620, 3.0f, 0xFFF8008F, FONT_TITLE, TEXT_ALIGN_CENTER,
                OnOptionsOk);
  AddTextButton(screen, "Cancel", 300, 620, 3.0f, 0xFFFB9011, FONT_TITLE, TEXT_ALIGN_CENTER,
                OnCancelToMainMenu);
  // The sliders start from the live values, not from the settings.
  volumeStart = {false, gameApp.volumeLevel, 0};
  brightnessStart = {false, gameApp.gammaStep, 0};
  AddLabel(screen, "Sound volume", 450, 165, 0.75f, 0xFF0018F8, FONT_TEXT, TEXT_ALIGN_LEFT);
  options.volume = &AddSlider(screen, 230, 240, 0xFF0018F8,
                              (float(gameApp.volumeLevel) - 50.0f) / 50.0f, OnVolumeSlider);
  volumeStart.knobX = options.volume->knob.x;
  AddLabel(screen, "Brightness", 450, 305, 0.75f, 0xFFAA00F8, FONT_TEXT, TEXT_ALIGN_LEFT);
  options.brightness = &AddSlider(screen, 360, 370, 0xFFAA00F8,
                                  (float(gameApp.gammaStep) - 100.0f) / 155.0f, OnBrightnessSlider);
  brightnessStart.knobX = options.brightness->knob.x;
  AddLabel(screen, "Swap up/down keys", 530, 457, 1.0f, 0xFFF8008D, FONT_TEXT, TEXT_ALIGN_LEFT);
  options.swapKeys =
      &AddCheckBox(screen, 450, 450, gameSettings.swapUpDownKeys != 0, OnToggleSwapKeys);
}

const OptionsElements& OptionsShown() {
  return options;
}

void ShowSaveChangesConfirm() {
  MenuScreen& screen =
      BeginScreenBuild(SCREEN_SAVE_CHANGES_CONFIRM, ScreenActivation::AFTER_CLEARING);
  const char* const question[] = {"Current championship will be losen !",
                                  "Do you want to save changes ?"};
  const int32_t questionY[] = {250, 350};
  AddQuestion(screen, OnSaveChangesYes, OnSaveChangesNo, question, questionY, 2);
}

void OnToggleSound(void*) {
  stagedSettings.soundOn = stagedSettings.soundOn == 0 ? 1 : 0;
}
void OnSkillNovice(void*) {
  stagedSettings.skillLevel = 0;
}
void OnSkillExpert(void*) {
  stagedSettings.skillLevel = 1;
}
void OnSkillMaster(void*) {
  stagedSettings.skillLevel = 2;
}

void OnToggleSwapKeys(void*) {
  stagedSettings.swapUpDownKeys = stagedSettings.swapUpDownKeys == 0 ? 1 : 0;
}

void OnVolumeSlider(void* element) {
  const Slider& slider = *static_cast<Slider*>(element);
  if (Moved(volumeStart, slider))
    gameApp.volumeLevel = static_cast<uint8_t>(50 + static_cast<int>(slider.value * 50.0f));
  else
    gameApp.volumeLevel = volumeStart.level;
  stagedSettings.soundVolume = gameApp.volumeLevel;
}

void OnBrightnessSlider(void* element) {
  const Slider& slider = *static_cast<Slider*>(element);
  if (Moved(brightnessStart, slider))
    gameApp.SetGamma(static_cast<uint8_t>(static_cast<int>(slider.value * 155.0f + 100.0f)));
  else
    gameApp.SetGamma(brightnessStart.level);
  stagedSettings.brightness = gameApp.gammaStep;
}

void OnOptionsOk(void*) {
  const PlayerProfile& player = ShownProfile();
  if (stagedSettings.skillLevel != gameSettings.skillLevel &&
      (player.stagesDone != 0 || player.balance != 0)) {
    ShowSaveChangesConfirm();
    return;
  }
  CommitAndLeave([](PlayerProfile& profile) { profile.playerSkill = gameSettings.skillLevel; });
}

void OnCancelToMainMenu(void*) {
  ShowMainMenu();
}

void OnSaveChangesYes(void*) {
  CommitAndLeave([](PlayerProfile& profile) {
    profile.playerSkill = gameSettings.skillLevel;
    profile.balance = 0;
    RestartChampionship(profile);
    const int32_t firstBroomOnly[BROOM_COUNT] = {1, 0, 0, 0};
    std::copy(std::begin(firstBroomOnly), std::end(firstBroomOnly), profile.ownsBroom);
    profile.currentBroom = 1;
  });
}

void OnSaveChangesNo(void*) {
  ShowMainMenu();
}
