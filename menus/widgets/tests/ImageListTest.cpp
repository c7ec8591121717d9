/*
 * Feeds image-list texts to ParseImageList as bytes and checks the names it sorts under the three
 * headers and the problems it reports. White space separates the tokens, a header directs the
 * names after it to its list, and a name that cannot be used is skipped while reading goes on. The
 * last tests cover the limit on the number of names and the form of the reports.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/widgets/ImageList.h"

namespace {

// Copies by length and not up to a zero byte, so texts with zeros inside arrive whole.
std::vector<uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// The names of one list, in order.
std::vector<std::string> Names(const ImageList& list, WidgetState which) {
  std::vector<std::string> names;
  for (const ImageListEntry& entry : list.entries)
    if (entry.list == which) names.push_back(entry.name);
  return names;
}

using Names3 = std::vector<std::string>;

TEST(ImageListTest, ReadsTheThreeListsFromTheirHeaders) {
  // The longest name accepted; the cases below use it as it is and with one character more.
  const std::string name31(31, 'n');
  const struct Case {
    const char* what;
    std::string text;
    Names3 onFree, onMouse, onClick;
    size_t problems;
  } cases[] = {
      {"one name each",
       "onFree\na.tga\nonMouse\nb.tga\nonClick\nc.tga",
       {"a.tga"},
       {"b.tga"},
       {"c.tga"},
       0},
      {"a final line break yields the last name once", "onFree\na.tga\n", {"a.tga"}, {}, {}, 0},
      {"repeated headers append",
       "onFree a onMouse b onFree c d onMouse e",
       {"a", "c", "d"},
       {"b", "e"},
       {},
       0},
      {"tabs and CRLF separate",
       "onFree\r\n\ta.tga\r\nonClick\t\tb.tga\r\n",
       {"a.tga"},
       {},
       {"b.tga"},
       0},
      {"an empty file", "", {}, {}, {}, 0},
      {"only white space", " \r\n\t\v\f ", {}, {}, {}, 0},
      {"names before any header are skipped", "x.tga y.tga onFree a", {"a"}, {}, {}, 2},
      {"headers are case-sensitive", "onFree onfree ONMOUSE", {"onfree", "ONMOUSE"}, {}, {}, 0},
      {"31 characters is a name", "onMouse " + name31, {}, {name31}, {}, 0},
      {"32 characters is too long", "onMouse " + name31 + "x next", {}, {"next"}, {}, 1},
      {"a header may stay empty", "onFree onMouse onClick a", {}, {}, {"a"}, 0},
  };
  for (const Case& c : cases) {
    const ImageList list = ParseImageList(Bytes(c.text));
    EXPECT_EQ(Names(list, WIDGET_ON_FREE), c.onFree) << c.what;
    EXPECT_EQ(Names(list, WIDGET_ON_MOUSE), c.onMouse) << c.what;
    EXPECT_EQ(Names(list, WIDGET_ON_CLICK), c.onClick) << c.what;
    // Counts skipped names: the two before the first header give two problems, and the one that is
    // too long gives one.
    EXPECT_EQ(list.problems.size(), c.problems) << c.what;
  }
}

// The entries form one sequence over all lists, each marked with its list, so c, a, d come out as
// written and not grouped by header.
TEST(ImageListTest, KeepsTheFileOrderAcrossLists) {
  const ImageList list = ParseImageList(Bytes("onClick c onFree a onClick d"));
  ASSERT_EQ(list.entries.size(), 3u);
  EXPECT_EQ(list.entries[0].name, "c");
  EXPECT_EQ(list.entries[1].name, "a");
  EXPECT_EQ(list.entries[2].name, "d");
}

TEST(ImageListTest, NamesPastTheLimitAreSkippedWithOneReport) {
  // At the limit, one past it and far past it: 256 names give no report, while 257 and 25600 both
  // give exactly one.
  for (size_t count : {IMAGE_LIST_MAX, IMAGE_LIST_MAX + 1, 100 * IMAGE_LIST_MAX}) {
    std::string text = "onFree";
    for (size_t i = 0; i < count; ++i) text += " n" + std::to_string(i);
    const ImageList list = ParseImageList(Bytes(text));
    EXPECT_EQ(list.entries.size(), IMAGE_LIST_MAX) << count << " names";
    if (count == IMAGE_LIST_MAX) {
      EXPECT_TRUE(list.problems.empty());
      continue;
    }
    ASSERT_EQ(list.problems.size(), 1u) << count << " names";
    // Names count from n0, so n256 is the 257th and the first to be refused.
    EXPECT_EQ(list.problems[0], "more than 256 names; those from \"n256\" on");
  }
}

TEST(ImageListTest, ReportsHostileTokensShortAndPrintable) {
  std::string text = "onFree ";
  text += std::string(5000, 'A');
  text += " bad";
  // Appended as a single char, because a zero inside a string literal would end the text there.
  text += '\0';
  text += "name\x01";
  // A token of bytes that are each shown as four characters.
  text += ' ' + std::string(30, '\xff') + std::string(14, '\0');
  const ImageList list = ParseImageList(Bytes(text));
  ASSERT_EQ(list.problems.size(), 3u);
  for (const std::string& problem : list.problems) {
    // The third token has 44 bytes; at four characters each it would fill 176, so a report has to
    // be cut after its bytes are made printable, not before.
    EXPECT_LT(problem.size(), 100u) << problem;
    // Both bounds are needed: a byte above 127 is negative where char is signed and fails the
    // first, and fails the second where char is unsigned.
    for (char c : problem) EXPECT_TRUE(c >= 32 && c < 127) << "unprintable byte in a report";
  }
  EXPECT_TRUE(list.entries.empty());
}

}  // namespace
