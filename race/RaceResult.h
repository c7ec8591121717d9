#pragma once

#include <cstdint>
#include <string>

// The TOP 10 line of a finished championship: the day, the player's name,
// the skill level and the championship's total in whole hundredths, joined
// by tabs, whatever the name's length.
std::string ResultLine(const std::string& date, const char* playerName, int32_t skillLevel,
                       float championshipTime);
// The day of `calendarSeconds` in the table's form, "2026-Dec-15", local time.
std::string ResultDate(int64_t calendarSeconds);
