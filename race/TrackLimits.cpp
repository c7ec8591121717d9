/*
 * Tells on stderr how many items of a file are used; the caller does the cutting.
 */
#include "race/TrackLimits.h"

#include <cstdio>

#include "platform/Report.h"

void ReportOverLimit(const std::string& fileName, size_t limit, const char* items) {
  std::fprintf(stderr, "%s holds more than %zu %s: only the first %zu are used.\n",
               platform::ShownText(fileName).c_str(), limit, items, limit);
}
