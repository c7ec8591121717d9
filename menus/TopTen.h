#pragma once

// The TOP 10 table of the current skill level, its clearing and the
// publishing of the level's best total.

#include <string>
#include <vector>

class TextLabel;

// The table's elements as the last build made them; good from the build
// until the screen is next cleared.
struct TopTenRow {
  TextLabel* name = nullptr;
  TextLabel* time = nullptr;
};
struct TopTenElements {
  TextLabel* title = nullptr;
  // Lowest total first; no more than ten.
  std::vector<TopTenRow> rows;
};
const TopTenElements& TopTenShown();

// The ten lowest totals of the current level in "table.dat", lowest first.
void ShowTopTen();
// "Do you really want to clear top10 ?"
void ShowClearTopTenConfirm();

void OnShowTopTen(void* element);
// Back to the track choice when the table was opened from it, else to the
// main menu.
void OnTopTenOk(void* element);
void OnTopTenClear(void* element);
// Empties the table and its file.
void OnClearTopTenYes(void* element);
// Sends the level's lowest total to the results service.
void OnPublishResults(void* element);

// A total in hundredths of a second as "%02d hr %02d min %02d.%02d sec".
std::string TopTenTimeText(int total);
