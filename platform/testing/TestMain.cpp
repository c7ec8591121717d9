// The test programs' entry: a test never waits for a message box to be
// closed, as in a headless run, and each test starts with no line reported,
// as a run does.
#include <gtest/gtest.h>

#include "platform/Report.h"
#include "platform/emu/win/MessageBox.h"

namespace {

class ForgetReports : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { platform::ResetReports(); }
};

}  // namespace

int main(int argc, char** argv) {
  platform::win::SetHeadless(true);
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new ForgetReports);
  return RUN_ALL_TESTS();
}
