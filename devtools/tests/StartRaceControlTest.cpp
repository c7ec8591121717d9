/*
 * Checks that ParseStartRace accepts a mode and a track split by a comma, and refuses mode 3,
 * tracks 0 and 18, a missing track and trailing text.
 */
#include <gtest/gtest.h>

#include "devtools/StartRaceControl.h"

namespace {

TEST(StartRaceControl, TakesAModeAndATrackAndNothingElse) {
  struct Case {
    const char* text;
    bool ok;
    int32_t mode = 0, track = 0;
  };
  for (const Case& c : {Case{"1,3", true, 1, 3}, Case{"2,17", true, 2, 17}, Case{"0,1", true, 0, 1},
                        Case{"3,1", false}, Case{"1,18", false}, Case{"1,0", false},
                        Case{"1", false}, Case{"1,3x", false}, Case{"", false}}) {
    // No accepted text gives -1, so the parser must write both.
    int32_t mode = -1, track = -1;
    EXPECT_EQ(ParseStartRace(c.text, mode, track), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(mode, c.mode) << c.text;
      EXPECT_EQ(track, c.track) << c.text;
    }
  }
}

}  // namespace
