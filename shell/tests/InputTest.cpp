#include <gtest/gtest.h>

#include "platform/Input.h"
#include "shell/Input.h"

namespace {

TEST(InputTest, IsKeyDownFollowsTheKeyboard) {
  namespace input = platform::input;
  input::ClearKeysForTesting();
  EXPECT_FALSE(IsKeyDown(input::VK_ESCAPE));
  input::SetKeyDownForTesting(input::VK_ESCAPE, true);
  EXPECT_TRUE(IsKeyDown(input::VK_ESCAPE));
  EXPECT_FALSE(IsKeyDown('A')) << "only the held key is down";
  input::ClearKeysForTesting();
  EXPECT_FALSE(IsKeyDown(input::VK_ESCAPE));
}

}  // namespace
