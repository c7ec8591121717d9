/*
 * Parses the menu scene's text with ConfigTree and checks that it describes one figure of 25
 * parts, each named with the menu_ prefix and pointing to a definition, with an Xmodel, in the
 * same text.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/MenuSceneContent.h"
#include "data/ConfigTree.h"

namespace {

TEST(MenuSceneContent, OneFigureOfTwentyFivePartsOnMenuDefinitions) {
  ConfigTree tree;
  ASSERT_EQ(tree.Parse(content::MenuSceneText()), 0);
  EXPECT_TRUE(tree.HasBlock("Figure1"));
  EXPECT_FALSE(tree.HasBlock("Figure2"));
  EXPECT_TRUE(tree.HasBlock("Figure1.prim25"));
  EXPECT_FALSE(tree.HasBlock("Figure1.prim26"));
  // Part k is the block prim(k + 1); the backdrop moves these.
  const std::pair<int, const char*> moved[] = {{0, "menu_ring"},   {5, "menu_arch"},
                                               {15, "menu_blade"}, {16, "menu_drum"},
                                               {22, "menu_crate"}, {24, "menu_pole"}};
  // The pairs count parts from 0 but blocks from 1, so part 24 is read from Figure1.prim25.
  for (const auto& [part, name] : moved)
    EXPECT_EQ(tree.GetText("Figure1.prim" + std::to_string(part + 1) + ".PrimitiveName"), name);
  for (int part = 1; part <= 25; ++part) {
    const std::string definition =
        tree.GetText("Figure1.prim" + std::to_string(part) + ".PrimitiveName");
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(definition.rfind("menu_", 0), 0u) << definition;
    EXPECT_TRUE(tree.HasBlock(definition)) << definition << " is not defined";
    EXPECT_FALSE(tree.GetText(definition + ".Xmodel").empty());
  }
}

}  // namespace
