#include "menus/PlayerScreens.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "data/GameSettings.h"
#include "data/PlayerProfile.h"
#include "menus/MainMenu.h"
#include "menus/ScreenKit.h"
#include "menus/widgets/MenuScreen.h"
#include "race/RaceGlobals.h"
#include "race/RaceWorld.h"
#include "race/Riders.h"

// What the player screens share with the rest of the game, and when each
// piece changes. While the player only looks (the arrows, a New or a Delete
// answered with Cancel or No) nothing a race, a save or another screen reads
// changes but the selection itself; what was chosen is settled once, as the
// screens are left for the main menu (SettlePlayerChoice).
//
// - The current player (`gameSettings.currentPlayer`): an arrow moves it in
//   memory; New's Ok makes the new player current, Delete's Yes moves it back
//   when it falls past the end. Ok keeps it and saves it. Cancel (on either
//   screen) returns to the player current when the screens were opened, that
//   player followed through New and Delete. ESC and a window command keep
//   the selection, unsaved.
// - The settings' level (`gameSettings.skillLevel`): never changed by an
//   arrow, New or Delete; a new player takes it. Ok makes it the chosen
//   player's own and saves it; Cancel keeps the level of before; ESC and a
//   window command make it the chosen player's own, unsaved.
// - The profiles (`playerProfiles`, "players.dat"): read again at every
//   build of the change player screen, so what was not saved is dropped.
//   An arrow writes the middle row's text into the selected record, in
//   memory; New's Ok and Delete's Yes save the list; Ok saves it; Cancel, ESC
//   and a window command save nothing.
// - "state0.dat": New's Ok and Delete's Yes save the settings naming the
//   player of before at that player's level, so that the two files agree on
//   who plays; Ok saves the chosen player and level; nothing else saves it.
// - The paused race (`racePaused`, Continue): kept while the screens are
//   shown; it ends when they are left under another player or level than
//   the one of when they were opened, or after that player was deleted.
// - The failed championship attempts (`PlayerProfile::failedAttempts`, in
//   memory only): each player's own; the screens never change them, a count
//   moves with its record through New and Delete and survives the list's
//   reloads, and a deleted player's count goes with it.
// - The camera kept for Continue (`savedRaceCamera`), the TOP 10 ("table.dat")
//   and the track records ("cfg\trackN.inf"), `gameMode` and `currentTrack`:
//   never touched here; only a race writes them.
//
// The callers: the main menu settles the choice (every way out of these
// screens leads there, the device-reset hook's included); the race set-up
// and the track choice read the list again and race the current player at
// the settings' level; a new level in the options ends the paused race and
// the current player's failed attempts.

int32_t newPlayerSchool = 1;

namespace {

constexpr size_t MIDDLE_ROW = 1;

ChangePlayerElements changePlayer;
NewPlayerElements newPlayer;

MenuScreen& ChangePlayerScreen() {
  return *menuScreens.Find(SCREEN_CHANGE_PLAYER_MENU);
}
MenuScreen& NewPlayerScreen() {
  return *menuScreens.Find(SCREEN_NEW_PLAYER_MENU);
}

int32_t ProfileCount() {
  return static_cast<int32_t>(playerProfiles.size());
}

// The player current when the change player screen was opened: the one the
// Cancel actions return to and the settings saved before any Ok name. The
// index follows its record as New inserts in front of it and Delete removes
// records before it; when the record itself is deleted, the selection the
// deletion leaves takes its place. That player also owns whatever was begun
// before the screens opened (a paused race, the failed championship
// attempts) at the level of that moment: they end only when the screens are
// left under another player or level, not as the selection passes by.
constexpr int32_t NO_PLAYER = -1;
struct CommittedPlayer {
  bool screensOpen = false;
  int32_t index = NO_PLAYER;  // NO_PLAYER: the list held no record
  int32_t skillLevel = 0;
  bool ownerDeleted = false;
};
CommittedPlayer committedPlayer;

int32_t SelectedRecord() {
  return CurrentPlayerProfile() ? gameSettings.currentPlayer : NO_PLAYER;
}

void FollowInsertionInFront() {
  if (committedPlayer.index != NO_PLAYER) ++committedPlayer.index;
}

// After record `removed` is gone and the selection has moved past the gap.
void FollowDeletion(int32_t removed) {
  if (committedPlayer.index == removed) {
    committedPlayer.ownerDeleted = true;
    committedPlayer.index = SelectedRecord();
  } else if (committedPlayer.index > removed) {
    --committedPlayer.index;
  }
}

// Cancel: the selection of before, at the level of before. Without a record
// of before the selection stays where it is.
void ReturnToCommittedPlayer() {
  if (committedPlayer.index != NO_PLAYER) gameSettings.currentPlayer = committedPlayer.index;
  ClampCurrentPlayer();
  gameSettings.skillLevel = committedPlayer.skillLevel;
}

// The settings file names the committed player, at that player's level,
// whatever the selection: what New and Delete save before any Ok, so that
// "state0.dat" and "players.dat" agree on who plays.
void SaveCommittedSettings() {
  const GameSettings selection = gameSettings;
  gameSettings.currentPlayer = committedPlayer.index != NO_PLAYER ? committedPlayer.index : 0;
  TakeCurrentPlayersSkill();
  SaveSettings();
  gameSettings = selection;
}

constexpr char OWN_MONEY_NAME[] = "Velvet mild owl";

std::string& MoneyNameSetting() {
  static std::string name = OWN_MONEY_NAME;
  return name;
}

void SetName(PlayerProfile& profile, const char* name) {
  std::snprintf(profile.playerName, sizeof profile.playerName, "%s", name);
}

EditBox& AddEditBox(MenuScreen& screen, const char* listFile, const WidgetPlace& place) {
  auto box = std::make_unique<EditBox>();
  box->LoadImages(listFile, BLEND_ALPHA, WIDGET_EDIT_FRAME, SHARP_FILTERS.mip, SHARP_FILTERS.min,
                  SHARP_FILTERS.mag);
  box->Place(place.x, place.y, place.width, place.height, place.z, 0xFFFFFFFF);
  screen.editBoxes.push_back(std::move(box));
  return *screen.editBoxes.back();
}

// Row r shows record currentPlayer - 1 + r: the one before the selection,
// the selection, the one after it. Every record can be shown.
void FillNameRows() {
  for (size_t r = 0; r < NAME_ROWS; ++r) {
    EditBox& row = *changePlayer.nameRows[r];
    row.SetText("");
    const int32_t i = gameSettings.currentPlayer - 1 + static_cast<int32_t>(r);
    if (i >= 0 && i < ProfileCount()) row.SetText(playerProfiles[size_t(i)].playerName);
  }
}

bool CanMoveUp() {
  return gameSettings.currentPlayer < ProfileCount() - 1;
}
bool CanMoveDown() {
  return gameSettings.currentPlayer != 0;
}

void ShowPair(Widget* shadow, Widget* arrow, bool shown) {
  shadow->visible = arrow->visible = shown ? 1 : 0;
}

void SetArrows() {
  ShowPair(changePlayer.upShadow, changePlayer.up, CanMoveUp());
  ShowPair(changePlayer.downShadow, changePlayer.down, CanMoveDown());
}

// Writes the middle row's text back into the selected record, then moves
// the selection. With an empty list the text makes a new record instead and
// nothing moves; an empty row changes no record. The level stays: the
// selection is only looked at until the screens are left.
void MoveSelection(int32_t step) {
  if (step > 0 ? !CanMoveUp() : !CanMoveDown()) return;
  if (!ScreenHolds(ChangePlayerScreen(), changePlayer.nameRows[MIDDLE_ROW])) return;
  EditBox& middle = *changePlayer.nameRows[MIDDLE_ROW];
  middle.SyncBuffer();
  if (middle.textBuffer[0] != '\0') {
    if (playerProfiles.empty()) {
      SetName(playerProfiles.emplace_front(), middle.textBuffer);
      FollowInsertionInFront();
      return;
    }
    if (PlayerProfile* selected = CurrentPlayerProfile()) SetName(*selected, middle.textBuffer);
  }
  gameSettings.currentPlayer += step;
  FillNameRows();
  SetArrows();
}

// The preview rider of the player screens, or null while there is none.
AnimatedModel* PreviewRider() {
  if (playerRiders.size() < 2 || !playerRiders[1]) return nullptr;
  return &playerRiders[1]->riderModel;
}

void StepSkin(int step) {
  AnimatedModel* rider = PreviewRider();
  if (!rider) return;
  const int count = rider->SkinFamilyCount();
  int family = rider->skinFamily + step;
  if (family < 0) family = count - 1;
  if (family >= count) family = 0;
  rider->skinFamily = family < 0 ? 0 : family;
}

std::string SchoolLabelText() {
  return std::string(SchoolName(newPlayerSchool)) + " school of magic";
}

void ShowSchool() {
  if (ScreenHolds(NewPlayerScreen(), newPlayer.school))
    SetLabelText(*newPlayer.school, SchoolLabelText().c_str());
}

void StepSchool(int step) {
  newPlayerSchool += step;
  if (newPlayerSchool < 1) newPlayerSchool = SCHOOL_COUNT;
  if (newPlayerSchool > SCHOOL_COUNT) newPlayerSchool = 1;
  ShowSchool();
}

void AddButton(MenuScreen& screen, const char* text, int32_t x, int32_t y, uint32_t argb,
               int32_t alignment, WidgetCallback action) {
  AddTextButton(screen, text, x, y, 3.0f, argb, FONT_TITLE, alignment, action);
}

}  // namespace

const std::string& MoneyName() {
  return MoneyNameSetting();
}

void SetMoneyName(std::string_view name) {
  MoneyNameSetting() = name.empty() ? OWN_MONEY_NAME : std::string(name);
}

const ChangePlayerElements& ChangePlayerShown() {
  return changePlayer;
}

const NewPlayerElements& NewPlayerShown() {
  return newPlayer;
}

void ShowChangePlayerMenu() {
  MenuScreen& screen =
      BeginScreenBuild(SCREEN_CHANGE_PLAYER_MENU, ScreenActivation::BEFORE_CLEARING);
  changePlayer = {};
  // Whatever was not saved is dropped.
  LoadPlayerProfiles();
  AddBackground(screen);
  AddTitle(screen, "Change player menu");
  const ArrowButton up = AddShadowedArrow(screen, "arrow_up.int", {470, 150, 50, 40, 0.5f},
                                          0xFFF8008F, OnPlayerListUp);
  changePlayer.upShadow = up.shadow;
  changePlayer.up = up.button;
  const ArrowButton down = AddShadowedArrow(screen, "arrow_down.int", {470, 550, 50, 40, 0.5f},
                                            0xFFF8008F, OnPlayerListDown);
  changePlayer.downShadow = down.shadow;
  changePlayer.down = down.button;
  changePlayer.nameRows = {&AddEditBox(screen, "edit_null.int", {300, 250, 400, 55, 0.5f}),
                           &AddEditBox(screen, "edit.int", {300, 350, 400, 40, 0.5f}),
                           &AddEditBox(screen, "edit_null.int", {300, 450, 400, 55, 0.5f})};
  AddButton(screen, "Ok", 700, 620, 0xFF0018F8, TEXT_ALIGN_CENTER, OnChangePlayerOk);
  AddButton(screen, "Cancel", 300, 620, 0xFF1AA320, TEXT_ALIGN_CENTER, OnChangePlayerCancel);
  AddButton(screen, "New", 150, 300, 0xFF2DC3A9, TEXT_ALIGN_LEFT, OnNewPlayer);
  AddButton(screen, "Delete", 150, 400, 0xFF00F8AF, TEXT_ALIGN_LEFT, OnDeletePlayer);
  FillNameRows();
  SetArrows();
}

void ShowNewPlayerMenu() {
  MenuScreen& screen = BeginScreenBuild(SCREEN_NEW_PLAYER_MENU, ScreenActivation::BEFORE_CLEARING);
  newPlayer = {};
  newPlayerSchool = 1;
  AddBackground(screen);
  AddWidget(screen, "frame.int", WIDGET_PICTURE, BLEND_ALPHA, {350, 100, 300, 210, 0.5f},
            0xFFFFFFFF);
  AddButton(screen, "Ok", 700, 620, 0xFFAA00F8, TEXT_ALIGN_CENTER, OnNewPlayerOk);
  AddButton(screen, "Cancel", 300, 620, 0xFFF8008F, TEXT_ALIGN_CENTER, OnNewPlayerCancel);
  newPlayer.prevSkin =
      &AddArrow(screen, "arrow_left.int", {290, 170, 40, 40, 0.5f}, 0xFFF8008D, OnPrevRiderSkin);
  newPlayer.nextSkin =
      &AddArrow(screen, "arrow_right.int", {670, 170, 40, 40, 0.5f}, 0xFF1AA320, OnNextRiderSkin);
  AddLabel(screen, "Enter your name", 300, 350, 1.0f, 0xFF00F8AF, FONT_TEXT, TEXT_ALIGN_LEFT);
  newPlayer.nameEntry = &AddEditBox(screen, "edit.int", {300, 400, 400, 40, 0.5f});
  newPlayer.prevSchool =
      &AddArrow(screen, "arrow_left.int", {285, 505, 30, 30, 0.5f}, 0xFFAA00F8, OnPrevSchool);
  newPlayer.nextSchool =
      &AddArrow(screen, "arrow_right.int", {725, 505, 30, 30, 0.5f}, 0xFF0018F8, OnNextSchool);
  AddLabel(screen, "Choose your school", 300, 470, 1.0f, 0xFFFB9011, FONT_TEXT, TEXT_ALIGN_LEFT);
  newPlayer.school = &AddLabel(screen, SchoolLabelText().c_str(), 520, 500, 0.75f, 0xFF643C0F,
                               FONT_TEXT, TEXT_ALIGN_CENTER);
}

void ShowDeletePlayerConfirm() {
  MenuScreen& screen =
      BeginScreenBuild(SCREEN_DELETE_PLAYER_CONFIRM, ScreenActivation::AFTER_CLEARING);
  const char* const question[] = {"Do you really want to delete this player?"};
  const int32_t questionY[] = {300};
  AddQuestion(screen, OnDeletePlayerYes, OnDeletePlayerNo, question, questionY, 1);
}

void LockPlayerNames(MenuScreen* screen) {
  for (EditBox* row : changePlayer.nameRows)
    if (ScreenHolds(*screen, row)) row->focused = 0;
}

void ResetCommittedPlayer() {
  committedPlayer = CommittedPlayer();
}

void SettlePlayerChoice() {
  if (!committedPlayer.screensOpen) return;
  committedPlayer.screensOpen = false;
  // The player chosen plays at that player's own level.
  TakeCurrentPlayersSkill();
  const bool ownerLeft = committedPlayer.ownerDeleted ||
                         SelectedRecord() != committedPlayer.index ||
                         gameSettings.skillLevel != committedPlayer.skillLevel;
  if (ownerLeft) EndPausedRace();
}

void OnChangePlayer(void*) {
  committedPlayer = {true, SelectedRecord(), gameSettings.skillLevel, false};
  ShowChangePlayerMenu();
  ChangePlayerScreen().SetFrameHook(LockPlayerNames);
}

void OnChangePlayerOk(void*) {
  TakeCurrentPlayersSkill();
  SaveSettings();
  SavePlayerProfiles();
  ShowMainMenu();
}

void OnChangePlayerCancel(void*) {
  ReturnToCommittedPlayer();
  ShowMainMenu();
}

void OnPlayerListUp(void*) {
  MoveSelection(+1);
}
void OnPlayerListDown(void*) {
  MoveSelection(-1);
}
void OnNewPlayer(void*) {
  ShowNewPlayerMenu();
}

void OnDeletePlayer(void*) {
  if (playerProfiles.size() >= 2) ShowDeletePlayerConfirm();
}

void OnPrevRiderSkin(void*) {
  StepSkin(-1);
}
void OnNextRiderSkin(void*) {
  StepSkin(+1);
}
void OnPrevSchool(void*) {
  StepSchool(-1);
}
void OnNextSchool(void*) {
  StepSchool(+1);
}

void OnNewPlayerOk(void*) {
  bool created = false;
  if (ScreenHolds(NewPlayerScreen(), newPlayer.nameEntry)) {
    EditBox& entry = *newPlayer.nameEntry;
    entry.SyncBuffer();
    if (entry.textBuffer[0] != '\0') {
      created = true;
      PlayerProfile& player = playerProfiles.emplace_front();
      SetName(player, entry.textBuffer);
      const AnimatedModel* rider = PreviewRider();
      player.riderSkin = rider ? rider->skinFamily : 0;
      player.schoolIndex = newPlayerSchool;
      player.currentBroom = 1;
      player.playerSkill = gameSettings.skillLevel;
      player.ShuffleTrackOrder();
      if (MoneyName() == player.playerName) player.balance = 999999;
    }
  }
  if (created) FollowInsertionInFront();
  SaveCommittedSettings();
  SavePlayerProfiles();
  gameSettings.currentPlayer = 0;
  ShowChangePlayerMenu();
}

void OnNewPlayerCancel(void*) {
  ReturnToCommittedPlayer();
  ShowChangePlayerMenu();
}

void OnDeletePlayerYes(void*) {
  const int32_t selected = gameSettings.currentPlayer;
  const bool deleted = selected >= 0 && selected < ProfileCount();
  if (deleted) playerProfiles.erase(playerProfiles.begin() + selected);
  // The selection moves back only when it falls past the end.
  if (gameSettings.currentPlayer >= ProfileCount())
    gameSettings.currentPlayer = ProfileCount() > 0 ? ProfileCount() - 1 : 0;
  if (deleted) FollowDeletion(selected);
  SavePlayerProfiles();
  SaveCommittedSettings();
  ShowChangePlayerMenu();
}

void OnDeletePlayerNo(void*) {
  ShowChangePlayerMenu();
}
