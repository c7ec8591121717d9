/*
 * Checks that IsKeyDown follows the scripted keyboard; keys are released before and after, so that
 * a held key does not reach another test.
 */
#include <gtest/gtest.h>

#include "platform/emu/Input.h"
#include "shell/Input.h"

namespace {

TEST(InputTest, IsKeyDownFollowsTheKeyboard) {
  namespace input = platform::input;
  input::scripted::ReleaseKeys();
  EXPECT_FALSE(IsKeyDown(input::VK_ESCAPE));
  input::scripted::HoldKey(input::VK_ESCAPE, true);
  EXPECT_TRUE(IsKeyDown(input::VK_ESCAPE));
  EXPECT_FALSE(IsKeyDown('A')) << "only the held key is down";
  input::scripted::ReleaseKeys();
  EXPECT_FALSE(IsKeyDown(input::VK_ESCAPE));
}

}  // namespace
