#pragma once

#include <cstdint>
#include <string>

// The TOP 10 line of a finished championship: the date "2000-Feb-21", the
// player's name, the skill level and the championship's total in whole
// hundredths, joined by tabs, whatever the name's length.
std::string ResultLine(const char* playerName, int32_t skillLevel, float championshipTime);
