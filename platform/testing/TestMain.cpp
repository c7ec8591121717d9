// The test programs' entry: a test never waits for a message box to be
// closed, as in a headless run.
#include <gtest/gtest.h>

#include "platform/win/MessageBox.h"

int main(int argc, char** argv) {
  platform::win::SetHeadless(true);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
