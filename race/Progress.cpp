#include "race/Progress.h"

#include <utility>

void SortStandings(std::vector<StandingEntry>& entries) {
  for (size_t i = 0; i + 1 < entries.size(); ++i)
    for (size_t j = i + 1; j < entries.size(); ++j)
      if (entries[i].score < entries[j].score) std::swap(entries[i], entries[j]);
}
