/*
 * Checks how text from outside is made fit to show in a terminal and how a message is kept from
 * repeating. Escaping is compared with a shared table of names and their shown forms, first on its
 * own and then through the message the file layer writes. Reported lines are read back by
 * capturing stderr.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Files.h"
#include "platform/Report.h"
#include "platform/testing/HostileNames.h"

namespace {

TEST(ReportTest, ShowsEveryByteOutsidePrintableAsciiEscaped) {
  for (const platform::testing::HostileName& c : platform::testing::HostileNames())
    EXPECT_EQ(platform::ShownText(c.name), c.shown) << c.shown;
  // The backslash in this text stays single, so a backslash is not itself escaped. That is what
  // lets the last loop pass: text escaped once, such as a\x00b, holds only printable characters
  // and comes out the same when shown again.
  const std::string plain = "int\\menu_back.jpg (all of it: ~!@#$%^&*()_+{}|:\"<>?`-=[];',./)";
  EXPECT_EQ(platform::ShownText(plain), plain) << "printable text stays as it stands";
  // The length 3 is given because a string built from the bare literal would end at the zero byte
  // and hold just the a.
  EXPECT_EQ(platform::ShownText(std::string("a\0b", 3)), "a\\x00b");
  for (const platform::testing::HostileName& c : platform::testing::HostileNames())
    EXPECT_EQ(platform::ShownText(c.shown), c.shown) << "escaped text is shown the same again";
}

TEST(ReportTest, AMessageOfSeveralLinesKeepsItsLineBreaksOnly) {
  EXPECT_EQ(platform::ShownLines("The game could not be started.\nno \x1b[2J program\n"),
            "The game could not be started.\nno \\x1B[2J program\n");
  EXPECT_EQ(platform::ShownLines("\n\r\n"), "\n\\x0D\n");
  EXPECT_EQ(platform::ShownLines(""), "");
}

TEST(ReportTest, ALineIsReportedOnceARun) {
  testing::internal::CaptureStderr();
  platform::ReportOnce("Cannot read a.wav: it is a folder; the sound stays silent.");
  platform::ReportOnce("Cannot read b.wav: it is a folder; the sound stays silent.");
  // The first line comes again after a different one, so remembering just the latest line would
  // not pass.
  platform::ReportOnce("Cannot read a.wav: it is a folder; the sound stays silent.");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Cannot read a.wav: it is a folder; the sound stays silent.\n"
            "Cannot read b.wav: it is a folder; the sound stays silent.\n");
  platform::ResetReports();
  testing::internal::CaptureStderr();
  platform::ReportOnce("Cannot read a.wav: it is a folder; the sound stays silent.");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Cannot read a.wav: it is a folder; the sound stays silent.\n")
      << "after the reset the line is new again";
}

// The file layer's own message of a name a data file gave.
TEST(ReportTest, ANameThatLeadsOutOfItsFolderIsReportedEscaped) {
  for (const platform::testing::HostileName& c : platform::testing::HostileNames()) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::files::Resolve("..\\" + c.name, "xfiles"), "");
    platform::testing::ExpectShownEscaped(testing::internal::GetCapturedStderr(),
                                          "The name \"..\\" + c.shown + "\" leads out", c.shown);
  }
}

}  // namespace
