#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "data/GameSettings.h"
#include "data/TableFile.h"
#include "menus/MenuFrame.h"
#include "menus/ResultsPublishing.h"
#include "menus/TopTen.h"
#include "menus/TrackChoice.h"
#include "menus/tests/ScreenTestSupport.h"

namespace {

class TopTenTest : public ScreenTest {
 protected:
  void TearDown() override {
    SetResultsServiceAddress("");
    topTenTable.Clear();
    ScreenTest::TearDown();
  }
  // Writes "table.dat" with one line per (name, level, total).
  struct Line {
    const char* name;
    const char* level;
    int total;
  };
  static void WriteTable(const std::vector<Line>& lines) {
    TableFile table;
    for (const Line& l : lines)
      table.AddLine(std::string("01.01.2001\t") + l.name + "\t" + l.level + "\t" +
                    std::to_string(l.total));
    ASSERT_TRUE(table.Save("table.dat"));
  }
  // The rows shown: name, time text and y of each.
  struct Row {
    std::string name, time;
    int32_t y;
  };
  static std::vector<Row> Rows() {
    std::vector<Row> rows;
    for (const TopTenRow& row : TopTenShown().rows) {
      EXPECT_EQ(row.name->y, row.time->y);
      rows.push_back({row.name->text, row.time->text, row.name->y});
    }
    return rows;
  }
};

// Decodes an encoded text back into its record, checking both check bytes.
std::string Decode(const std::string& digits, const ResultsCode& code) {
  std::string work;
  uint8_t previous = code.chainStart;
  for (size_t j = 0; j * 3 < digits.size(); ++j) {
    const int out = std::stoi(digits.substr(j * 3, 3));
    const uint8_t w = uint8_t(out ^ previous ^ code.mixTable[j % 10]);
    work += char(w);
    previous = w;
  }
  std::string record = work.substr(2);
  uint32_t sum = 0, masked = 0;
  for (char c : record) sum += uint8_t(c), masked += uint8_t(uint8_t(c) ^ code.sumMask);
  EXPECT_EQ(uint8_t(work[0]), uint8_t(sum));
  EXPECT_EQ(uint8_t(work[1]), uint8_t(masked));
  return record;
}

TEST_F(TopTenTest, ShowsTheTenLowestTotalsOfTheLevelOnly) {
  std::vector<Line> lines;
  for (int i = 0; i < 20; ++i) lines.push_back({"Master", "2", 1000 + i});
  lines.push_back({"Late", "0", 900});
  lines.push_back({"Early", "0", 50});
  lines.push_back({"Mid", "0", 300});
  lines.push_back({"Padded", "01", 10});
  lines.push_back({"Blank", "0 ", 10});
  WriteTable(lines);
  gameSettings.skillLevel = 0;
  ShowTopTen();
  EXPECT_EQ(Screen(SCREEN_TOP_TEN).widgets.size(), 21u);
  EXPECT_STREQ(TopTenShown().title->text, "TOP 10  (novice)");
  auto rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].name, "Early");
  EXPECT_EQ(rows[1].name, "Mid");
  EXPECT_EQ(rows[2].name, "Late");
  EXPECT_EQ(rows[2].y, 280);

  gameSettings.skillLevel = 2;
  ShowTopTen();
  rows = Rows();
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[0].y, 200);
  EXPECT_EQ(rows[9].y, 560);
  EXPECT_EQ(rows[9].time, TopTenTimeText(1009));
}

TEST_F(TopTenTest, TimeTextsAreWorkedInSinglePrecision) {
  const struct {
    int total;
    const char* text;
  } cases[] = {{0, "00 hr 00 min 00.00 sec"},
               {123456, "00 hr 20 min 34.56 sec"},
               {360000, "01 hr 00 min 00.00 sec"},
               {36000000, "100 hr 00 min 00.00 sec"},
               {6099, "00 hr 01 min 00.99 sec"}};
  for (const auto& c : cases) EXPECT_EQ(TopTenTimeText(c.total), c.text) << c.total;
}

TEST_F(TopTenTest, AMissingTableShowsTheEmptyFrames) {
  ShowTopTen();
  EXPECT_TRUE(TopTenShown().rows.empty());
  // Three buttons with their shadows and the title twice.
  EXPECT_EQ(Screen(SCREEN_TOP_TEN).labels.size(), 8u);
  EXPECT_EQ(Screen(SCREEN_TOP_TEN).widgets.size(), 21u);
}

TEST_F(TopTenTest, ClearAsksAndYesLeavesAnEmptyFile) {
  WriteTable({{"Ann", "0", 100}});
  ShowTopTen();
  Press(Button(SCREEN_TOP_TEN, "Clear"));
  EXPECT_EQ(currentScreen, SCREEN_CLEAR_TOP_TEN_CONFIRM);
  EXPECT_TRUE(ShowsLabel(SCREEN_CLEAR_TOP_TEN_CONFIRM, "Do you really want to clear top10 ?"));
  Press(Button(SCREEN_CLEAR_TOP_TEN_CONFIRM, "No"));
  EXPECT_EQ(Rows().size(), 1u);
  Press(Button(SCREEN_TOP_TEN, "Clear"));
  Press(Button(SCREEN_CLEAR_TOP_TEN_CONFIRM, "Yes"));
  EXPECT_EQ(currentScreen, SCREEN_TOP_TEN);
  EXPECT_TRUE(Rows().empty());
  TableFile reread;
  reread.Load("table.dat");
  EXPECT_TRUE(reread.entries.empty());
  EXPECT_TRUE(std::filesystem::exists(world / "table.dat"));
}

TEST_F(TopTenTest, OkReturnsToTheTrackChoiceOnlyWhenOpenedFromIt) {
  for (int32_t from : {SCREEN_TRACK_CHOICE, SCREEN_CLEAR_TOP_TEN_CONFIRM, SCREEN_NONE}) {
    ShowTopTen();
    previousScreen = from;
    Press(Button(SCREEN_TOP_TEN, "Ok"));
    EXPECT_EQ(currentScreen, from == SCREEN_TRACK_CHOICE ? SCREEN_TRACK_CHOICE : SCREEN_MAIN_MENU);
  }
  previousScreen = 0;
}

TEST_F(TopTenTest, EncodingMatchesTheWorkedExampleAndDecodesBack) {
  const ResultsCode zero{{}, 0, 0};
  std::string encoded = "old text";
  EncodeResultsText("1\t1\tA\tvrx\texe", encoded, zero);
  EXPECT_EQ(encoded, "105000088056056056072072127004010113108029029");
  const ResultsCode& code = ResultsServiceCode();
  for (const std::string& record :
       {ResultsRecord(123456, 0, "Ann"), ResultsRecord(-5, 2, "Ünïcode name"),
        ResultsRecord(0, 1, "")}) {
    EncodeResultsText(record, encoded, code);
    EXPECT_EQ(encoded.size(), 3 * (record.size() + 2));
    EXPECT_EQ(encoded.find_first_not_of("0123456789"), std::string::npos);
    for (size_t i = 0; i < encoded.size(); i += 3) EXPECT_LE(std::stoi(encoded.substr(i, 3)), 255);
    EXPECT_EQ(Decode(encoded, code), record);
  }
  EXPECT_EQ(ResultsRecord(-5, 2, "Bo"), "-5\t3\tBo\tvrx\texe");
}

TEST_F(TopTenTest, OnlyPlainWebAddressesOfAHostAreOpened) {
  const struct {
    const char* base;
    bool ok;
  } cases[] = {{"http://results.example.org", true},
               {"https://results-1.example.org:8443", true},
               {"https://10.0.0.1", true},
               {"", false},
               {"file:///etc/passwd", false},
               {"/usr/bin/evil", false},
               {"-https://x.org", false},
               {"https://user:secret@example.org", false},
               {"https://example.org/path", false},
               {"https://example.org?q=1", false},
               {"https://-example.org", false},
               {"https://", false},
               {"https://example.org:", false},
               {"https://example.org:123456", false},
               {"https://example.org:99999", false},
               {"https://example.org:65535", true},
               {"https://example.org:0", false},
               {"https://example.org:1", true},
               {"https://a..b", false},
               {"https://.example.org", false},
               {"https://example.org.", false},
               {"https://example.org:80:81", false},
               {"javascript:alert(1)", false},
               {"https://exa mple.org", false},
               {"https://example-.org", false},
               {"https://results.example-", false},
               {"https://a-b.example.org", true},
               {"https://a--b.example.org", true}};
  for (const auto& c : cases) EXPECT_EQ(IsResultsServiceBase(c.base), c.ok) << c.base;
}

TEST_F(TopTenTest, AHostHasLabelsOfAtMost63AndAtMost253CharactersInAll) {
  const std::string label63(63, 'a');
  // Four labels of 63 and a dot each: 255 characters; one fewer from each
  // end of the name's limit.
  const std::string host253 = label63 + "." + label63 + "." + label63 + "." + std::string(61, 'b');
  const struct {
    std::string host;
    bool ok;
  } cases[] = {{label63 + ".org", true},
               {label63 + "a.org", false},
               {host253, true},
               {host253 + "b", false},
               {host253 + ":8080", true},
               {std::string(100 * 1024, 'a'), false},
               {std::string(100 * 1024, 'a') + ".org", false}};
  for (const auto& c : cases)
    EXPECT_EQ(IsResultsServiceBase("https://" + c.host), c.ok)
        << c.host.size() << " characters: " << c.host.substr(0, 80);
  ASSERT_EQ(host253.size(), 253u);
}

TEST_F(TopTenTest, TheEncodingsBytesAreReadInDecimalOnly) {
  SetResultsServiceCode(nullptr, nullptr, nullptr);
  const ResultsCode builtIn = ResultsServiceCode();
  // Base 0 would read "0377" as 255 and "010" as 8.
  const struct {
    const char* text;
    bool ok;
    uint8_t value;
  } cases[] = {{"255", true, 255}, {"0255", true, 255}, {"010", true, 10},
               {"0377", false, 0}, {"0", true, 0},      {"00", true, 0},
               {"0x10", false, 0}, {"0X1F", false, 0},  {"256", false, 0},
               {"0400", false, 0}, {"-1", false, 0},    {"+5", false, 0},
               {"1e2", false, 0},  {"12 ", false, 0},   {"99999999999999999999", false, 0}};
  for (const auto& c : cases) {
    for (const bool mask : {true, false}) {
      const ResultsCodeErrors bad =
          SetResultsServiceCode(nullptr, mask ? c.text : nullptr, mask ? nullptr : c.text);
      const ResultsCode& now = ResultsServiceCode();
      EXPECT_EQ(mask ? bad.sumMask : bad.chainStart, !c.ok) << c.text;
      EXPECT_EQ(mask ? now.sumMask : now.chainStart,
                c.ok ? c.value : (mask ? builtIn.sumMask : builtIn.chainStart))
          << c.text;
    }
  }
  const ResultsCodeErrors table =
      SetResultsServiceCode("010,0255,1,2,3,4,5,6,7,8", nullptr, nullptr);
  EXPECT_FALSE(table.mixTable);
  const std::array<uint8_t, 10> decimal = {10, 255, 1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(ResultsServiceCode().mixTable, decimal) << "the table's numbers are decimal too";
  EXPECT_TRUE(SetResultsServiceCode("0x3C,1,2,3,4,5,6,7,8,9", nullptr, nullptr).mixTable);
  EXPECT_EQ(ResultsServiceCode().mixTable, builtIn.mixTable);
  SetResultsServiceCode(nullptr, nullptr, nullptr);
}

TEST_F(TopTenTest, PublishSendsOnlyTheLowestTotalOfTheLevel) {
  WriteTable({{"Second", "1", 500}, {"First", "1", 400}, {"Other", "0", 1}});
  gameSettings.skillLevel = 1;
  ShowTopTen();
  SetResultsServiceAddress("https://results.example.org");
  testing::internal::CaptureStdout();
  Press(Button(SCREEN_TOP_TEN, "Publish"));
  const std::string out = testing::internal::GetCapturedStdout();
  std::string encoded;
  EncodeResultsText("400\t2\tFirst\tvrx\texe", encoded);
  EXPECT_EQ(out, "https://results.example.org/cgi-bin/gameres.pl?g=vrx&e=" + encoded + "\n");
  EXPECT_EQ(currentScreen, SCREEN_TOP_TEN);
}

TEST_F(TopTenTest, PublishWithoutALineOrAnAddressSendsNothingAndSaysWhy) {
  const struct {
    const char* level;  // of the one line, nullptr for none
    const char* address;
    const char* said;
  } cases[] = {
      {nullptr, "https://results.example.org", "no total of the novice level"},
      {nullptr, "", "no total of the novice level"},
      {"1", "https://results.example.org", "no total of the novice level"},
      {"0", "", "no results service is set"},
      {"0", "file:///x", "not an http or https address"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(world / "table.dat");
    if (c.level) WriteTable({{"Ann", c.level, 1}});
    gameSettings.skillLevel = 0;
    ShowTopTen();
    SetResultsServiceAddress(c.address);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Press(Button(SCREEN_TOP_TEN, "Publish"));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.address;
    EXPECT_NE(said.find(c.said), std::string::npos) << c.address << ": " << said;
    EXPECT_NE(said.find("nothing is sent"), std::string::npos) << said;
  }
}

}  // namespace
