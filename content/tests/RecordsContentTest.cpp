#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "content/RecordsContent.h"
#include "content/WorldBuilder.h"
#include "data/BroomInfo.h"
#include "data/TrackInfo.h"

namespace {

namespace fs = std::filesystem;

int Hundredths(const int32_t (&time)[3]) {
  return time[0] * 6000 + time[1] * 100 + time[2];
}

TEST(RecordsContent, WorldHoldsSeventeenTracksAndFourBetteringBrooms) {
  const fs::path dir = fs::path(testing::TempDir()) / "world_records";
  fs::remove_all(dir);
  ASSERT_EQ(content::BuildWorld(dir.string()), 0);

  const TrackInfo defaults;
  std::set<std::string> names;
  for (int n = 1; n <= 17; ++n) {
    const std::string leaf = "track" + std::to_string(n) + ".inf";
    ASSERT_TRUE(fs::exists(dir / "cfg" / leaf)) << leaf << " is missing";
    TrackInfo info;
    info.Load(dir.string() + "/cfg\\" + leaf);
    names.insert(info.trackName);
    EXPECT_STRNE(info.countryName, defaults.countryName) << leaf;
    EXPECT_GT(info.trackLength, 1000) << leaf;
    EXPECT_GT(info.openingYear, 1500) << leaf;
    for (const auto* time : {&info.bestTime3, &info.bestTime4, &info.bestTime5}) {
      EXPECT_LT((*time)[1], 60) << leaf << ": seconds out of range";
      EXPECT_LT((*time)[2], 100) << leaf << ": hundredths out of range";
    }
    EXPECT_LT(Hundredths(info.bestTime5), Hundredths(info.bestTime4)) << leaf;
    EXPECT_LT(Hundredths(info.bestTime4), Hundredths(info.bestTime3)) << leaf;
    EXPECT_STRNE(info.bestName3, defaults.bestName3) << leaf;
  }
  EXPECT_EQ(names.size(), 17u) << "track names repeat or are missing";

  BroomInfo previous;
  previous.topSpeed = previous.acceleration = previous.braking = previous.controllability =
      previous.price = 0;
  for (int n = 1; n <= 4; ++n) {
    const std::string leaf = "broom" + std::to_string(n) + ".inf";
    BroomInfo info;
    info.Load(dir.string() + "/cfg\\" + leaf);
    EXPECT_STRNE(info.broomName, "noname") << leaf;
    EXPECT_GT(info.topSpeed, previous.topSpeed) << leaf;
    EXPECT_GT(info.acceleration, previous.acceleration) << leaf;
    EXPECT_GT(info.braking, previous.braking) << leaf;
    EXPECT_GT(info.controllability, previous.controllability) << leaf;
    EXPECT_GT(info.price, previous.price) << leaf;
    // Units per second squared and tenths of a radian of roll per second.
    EXPECT_GE(info.acceleration, 600) << leaf;
    EXPECT_LE(info.acceleration, 1500) << leaf;
    EXPECT_GE(info.braking, 800) << leaf;
    EXPECT_LE(info.braking, 2000) << leaf;
    EXPECT_GE(info.controllability, 8) << leaf;
    EXPECT_LE(info.controllability, 20) << leaf;
    previous = info;
  }
}

}  // namespace
