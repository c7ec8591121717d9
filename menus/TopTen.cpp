/*
 * Shows the lowest totals of the current skill level, clears the table after a question, and hands
 * the level's lowest total to the results service. ShowTopTen reads the file into topTenTable, and
 * OnPublishResults later searches that same table without reading the file again. Both pick their
 * entries by comparing column3 with the level's text and rely on the table running from the lowest
 * total up.
 */
#include "menus/TopTen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "data/GameSettings.h"
#include "data/TableFile.h"
#include "menus/MainMenu.h"
#include "menus/MenuFrame.h"
#include "menus/ResultsPublishing.h"
#include "menus/ScreenKit.h"
#include "menus/TrackChoice.h"
#include "menus/widgets/MenuScreen.h"

namespace {

constexpr char TABLE_FILE[] = "table.dat";
// Bounds both the frames and the filled rows, so no row lands outside a frame.
constexpr int ROW_COUNT = 10;
constexpr uint32_t ROW_COLOR = 0xFF643C0F;

TopTenElements topTen;

// The level counts from 0 here, so master is "2", while ResultsRecord writes the same level as 3.
std::string LevelText() {
  return std::to_string(gameSettings.skillLevel);
}

// The ten rows: a frame for the name and one for the time each.
void AddRowFrames(MenuScreen& screen, int32_t x, int32_t width) {
  // Frames 35 high every 40 units: the last starts at 560 and ends at 595, above the buttons at
  // 620.
  for (int k = 0; k < ROW_COUNT; ++k)
    AddWidget(screen, "edit.int", WIDGET_PICTURE, BLEND_ALPHA, {x, 200 + 40 * k, width, 35, 0.5f},
              0xFFFFFFFF);
}

}  // namespace

// Each step takes off the whole units just found: 1234567 gives 3 hours and leaves 154567, then 25
// minutes and 4567, then 45 seconds and 67, shown as "03 hr 25 min 45.67 sec".
std::string TopTenTimeText(int total) {
  // Worked in single precision, each quotient truncated, as the game does.
  float t = static_cast<float>(total);
  const float hours = std::trunc(t / 360000.0f);
  t = t - 360000.0f * hours;
  const float minutes = std::trunc(t / 6000.0f);
  t = t - 6000.0f * minutes;
  const float seconds = std::trunc(t / 100.0f);
  t = t - 100.0f * seconds;
  const float hundredths = std::trunc(t);
  char text[64];
  std::snprintf(text, sizeof text, "%02d hr %02d min %02d.%02d sec", static_cast<int>(hours),
                static_cast<int>(minutes), static_cast<int>(seconds), static_cast<int>(hundredths));
  return text;
}

void ShowTopTen() {
  MenuScreen& screen = BeginScreenBuild(SCREEN_TOP_TEN, ScreenActivation::AFTER_CLEARING);
  // The old pointers went with the clearing, and the rows below are appended, so without this a
  // second showing would add to the old list.
  topTen = {};
  AddBackground(screen);
  const ButtonShadow shadowLeft{-2, 2};
  AddTextButton(screen, "Ok", 812, 620, 3.0f, 0xFFFB9011, FONT_TITLE, TEXT_ALIGN_CENTER, OnTopTenOk,
                shadowLeft);
  AddTextButton(screen, "Clear", 502, 620, 3.0f, 0xFF2DC3A9, FONT_TITLE, TEXT_ALIGN_CENTER,
                OnTopTenClear, shadowLeft);
  AddTextButton(screen, "Publish", 202, 620, 3.0f, 0xFFAA3CF8, FONT_TITLE, TEXT_ALIGN_CENTER,
                OnPublishResults, shadowLeft);
  AddRowFrames(screen, 150, 300);
  AddRowFrames(screen, 575, 325);
  char title[32];
  std::snprintf(title, sizeof title, "TOP 10  (%s)", SkillWord(gameSettings.skillLevel));
  topTen.title = &AddTextButton(screen, title, 502, 102, 2.0f, 0xFFFB9011, FONT_TITLE,
                                TEXT_ALIGN_CENTER, nullptr, {-2, -2, 0xFF0A0A0A});

  const std::string level = LevelText();
  // Totals in memory that were not saved to the file are dropped here.
  topTenTable.Clear();
  topTenTable.Load(TABLE_FILE);
  int row = 0;
  for (const auto& [total, entry] : topTenTable.entries) {
    if (row == ROW_COUNT) break;
    // Entries of other levels use up no row, so the third match stands at 200 + 40 * 2 = 280
    // wherever it is in the table.
    if (entry.column3 != level) continue;
    const int32_t y = 200 + 40 * row;
    // This reference is good until the next emplace_back, so it is used within this pass only.
    TopTenRow& shown = topTen.rows.emplace_back();
    shown.name = &AddLabel(screen, entry.column2.c_str(), 180, y, 0.75f, ROW_COLOR, FONT_TEXT,
                           TEXT_ALIGN_LEFT);
    shown.time = &AddLabel(screen, TopTenTimeText(total).c_str(), 600, y, 0.75f, ROW_COLOR,
                           FONT_TEXT, TEXT_ALIGN_LEFT);
    ++row;
  }
}

const TopTenElements& TopTenShown() {
  return topTen;
}

void ShowClearTopTenConfirm() {
  MenuScreen& screen =
      BeginScreenBuild(SCREEN_CLEAR_TOP_TEN_CONFIRM, ScreenActivation::BEFORE_CLEARING);
  const char* const question[] = {"Do you really want to clear top10 ?"};
  const int32_t questionY[] = {300};
  QuestionLayout layout;
  layout.yesX = 702;
  layout.noX = 302;
  layout.shadowDx = -2;
  layout.questionArgb = 0xFFF8008F;
  AddQuestion(screen, OnClearTopTenYes, OnShowTopTen, question, questionY, 1, layout);
}

void OnShowTopTen(void*) {
  ShowTopTen();
}

void OnTopTenOk(void*) {
  if (previousScreen == SCREEN_TRACK_CHOICE)
    ShowTrackChoice();
  else
    ShowMainMenu();
}

void OnTopTenClear(void*) {
  ShowClearTopTenConfirm();
}

// This removes the totals of all skill levels, not just the one shown, as they share one table.
// The save must come before ShowTopTen, which reads the file again and would bring the old rows
// back.
void OnClearTopTenYes(void*) {
  topTenTable.Clear();
  topTenTable.Save(TABLE_FILE);
  ShowTopTen();
}

void OnPublishResults(void*) {
  // Only the level's lowest total is sent.
  const std::string level = LevelText();
  // The first match is the lowest total because of the table's order.
  const auto lowest = std::find_if(topTenTable.entries.begin(), topTenTable.entries.end(),
                                   [&](const auto& line) { return line.second.column3 == level; });
  if (lowest == topTenTable.entries.end()) {
    std::fprintf(stderr, "Publish: the TOP 10 holds no total of the %s level; nothing is sent.\n",
                 SkillWord(gameSettings.skillLevel));
    return;
  }
  const std::string base = ResultsServiceAddress();
  if (base.empty()) {
    std::fprintf(stderr,
                 "Publish: no results service is set (ZEPHRIN_RESULTS_ADDRESS); nothing is "
                 "sent.\n");
    return;
  }
  // OpenResultsAddress does not check what it is given, so the base has to pass here first.
  if (!IsResultsServiceBase(base)) {
    std::fprintf(stderr,
                 "Publish: the results service address is not an http or https address of a "
                 "host; nothing is sent.\n");
    return;
  }
  const auto& [total, entry] = *lowest;
  std::string encoded;
  // The encoded record is nothing but digits, so a name with spaces or signs needs no escaping in
  // the request.
  EncodeResultsText(ResultsRecord(total, gameSettings.skillLevel, entry.column2), encoded);
  // The result can be ignored, as a failure has already been reported on stderr.
  OpenResultsAddress(ResultsRequestAddress(base, encoded));
}
