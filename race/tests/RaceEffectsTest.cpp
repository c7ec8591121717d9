/*
 * Checks the draw list of race effects: BuildEffectDrawList gathers visible effects with their
 * squared distance from the global camera, and the list runs from the furthest to the nearest. The
 * second test fills the shared effect lists and empties them again at its end.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/ObjectFrame.h"
#include "race/RaceEffects.h"

namespace {

TEST(RaceEffects, FarToNearWithTiesInTheOrderCollected) {
  std::vector<EffectDrawEntry> entries = {
      {0, EFFECT_TREE_SPRITE, 100.0f},     {1, EFFECT_TREE_SPRITE, 900.0f},
      {2, EFFECT_TREE_SPRITE, 100.0f},     {0, EFFECT_RED_RING_SPARKS, 900.0f},
      {0, EFFECT_BLUE_RING_SPARKS, 50.0f}, {0, EFFECT_FIREBALL, 100.0f},
  };
  SortEffectsFarToNear(entries);
  // An index counts within its kind and four entries here have index 0, so kind and index are
  // compared together. At 100, trees 0 and 2 and the fireball keep their input order.
  const std::pair<int32_t, int32_t> order[] = {
      {EFFECT_TREE_SPRITE, 1}, {EFFECT_RED_RING_SPARKS, 0}, {EFFECT_TREE_SPRITE, 0},
      {EFFECT_TREE_SPRITE, 2}, {EFFECT_FIREBALL, 0},        {EFFECT_BLUE_RING_SPARKS, 0}};
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].kind, order[i].first) << "entry " << i;
    EXPECT_EQ(entries[i].index, order[i].second) << "entry " << i;
  }
}

TEST(RaceEffects, OnlyVisibleTreesAndRingsAreListedMeasuredFromTheCamera) {
  camera.Reset();
  camera.position = {0.0f, 0.0f, 0.0f};
  for (float z : {300.0f, 100.0f, 200.0f}) {
    treeSprites.push_back(std::make_unique<SpriteParticle>());
    treeSprites.back()->frame.position = {0.0f, 0.0f, z};
    treeSprites.back()->visible = true;
  }
  treeSprites[2]->visible = false;
  // This spark relies on being visible by default. Its 250 squared is 62500, which falls between
  // tree 0 at 90000 and tree 1 at 10000.
  blueRingSparks.emplace_back().frame.position = {0.0f, 0.0f, 250.0f};
  redRingSparks.emplace_back().visible = false;
  BuildEffectDrawList();
  ASSERT_EQ(effectDrawCount, 3);
  EXPECT_EQ(effectDrawList[0].index, 0);
  EXPECT_FLOAT_EQ(effectDrawList[0].distanceSquared, 90000.0f);
  EXPECT_EQ(effectDrawList[1].kind, EFFECT_BLUE_RING_SPARKS);
  EXPECT_EQ(effectDrawList[2].index, 1);
  treeSprites.clear();
  blueRingSparks.clear();
  redRingSparks.clear();
  effectDrawList.clear();
}

}  // namespace
