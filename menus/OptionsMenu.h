#pragma once

// The options: sound, skill level, volume, brightness and the swapped keys,
// edited on a staged copy of the settings; the sliders act at once on the
// live gamma and volume.

#include <array>

#include "data/GameSettings.h"

class Slider;
class Widget;

// The options' elements that take clicks, as the last build made them; good
// from the build until the screen is next cleared.
struct OptionsElements {
  Widget* sound = nullptr;
  // Novice, expert, master.
  std::array<Widget*, 3> skills{};
  Slider* volume = nullptr;
  Slider* brightness = nullptr;
  Widget* swapKeys = nullptr;
};
const OptionsElements& OptionsShown();

// The settings the options screen edits; Ok commits them.
extern GameSettings stagedSettings;

void ShowOptionsMenu();
// "Current championship will be losen !" / "Do you want to save changes ?"
void ShowSaveChangesConfirm();

void OnToggleSound(void* element);
void OnSkillNovice(void* element);
void OnSkillExpert(void* element);
void OnSkillMaster(void* element);
// The sliders' hooks, called with the slider in every update.
void OnVolumeSlider(void* element);
void OnBrightnessSlider(void* element);
void OnToggleSwapKeys(void* element);
// Asks first when a change of skill would cost the current player an
// earned championship or money; else commits and saves.
void OnOptionsOk(void* element);
void OnCancelToMainMenu(void* element);
// Commits, takes the current player's championship and money, saves.
void OnSaveChangesYes(void* element);
void OnSaveChangesNo(void* element);
// The sliders' starting values, as a fresh process holds them.
void ResetOptionsSliderStarts();
