/*
 * Holds the table of environment variables, the README and the settings in force to one another.
 * The README tests read the document afresh and compare its table rows, in order, with rows drawn
 * from EnvironmentSettings and PlayCommandHelps. The others set real process variables, call the
 * lookups or one of the Apply functions, and look at the globals these fill. Variables and globals
 * outlive a test, so what one leaves there is what the next in the process starts from.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/CipherKeys.h"
#include "devtools/DevControls.h"
#include "devtools/Environment.h"
#include "devtools/PlayScript.h"
#include "menus/PlayerScreens.h"
#include "menus/ResultsPublishing.h"
#include "platform/emu/win/MessageBox.h"
#include "shell/DeviceDialog.h"
#include "shell/RunControls.h"

namespace {

// A file that cannot be opened gives no lines rather than an error, so a caller has to look for an
// empty result.
std::vector<std::string> ReadmeLines() {
  std::ifstream file(ZEPHRIN_SOURCE_DIR "/README.md");
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

TEST(Environment, TheReadmesRowsAreTheTablesRowsInItsOrder) {
  const std::vector<std::string> lines = ReadmeLines();
  ASSERT_FALSE(lines.empty()) << "README.md cannot be read";
  std::vector<std::string> readmeRows, tableRows;
  for (const std::string& line : lines)
    if (line.rfind("| `ZEPHRIN_", 0) == 0) readmeRows.push_back(line);
  std::set<std::string> names;
  for (const EnvironmentSetting& setting : EnvironmentSettings()) {
    EXPECT_TRUE(names.insert(setting.name).second) << setting.name << " is in the table twice";
    EXPECT_NE(std::string(setting.meaning), "") << setting.name << " says nothing it does";
    // A null form marks a variable without a row in the README; the next test covers those.
    if (setting.form) tableRows.push_back(ReadmeRow(setting));
  }
  EXPECT_EQ(readmeRows, tableRows)
      << "the README's rows of variables are not those the table of devtools/Environment.cpp "
         "draws: a row is missing, worded otherwise, out of order, or names a variable the "
         "table lacks";
}

TEST(Environment, AVariableWithoutARowIsNamedInTheReadme) {
  std::ostringstream text;
  for (const std::string& line : ReadmeLines()) text << line << '\n';
  for (const EnvironmentSetting& setting : EnvironmentSettings()) {
    if (setting.form) continue;
    // The backquotes on both sides keep a longer name that merely starts with this one from
    // counting as a mention.
    EXPECT_NE(text.str().find(std::string("`") + setting.name + "`"), std::string::npos)
        << setting.name << " is in the table but the README never names it";
  }
}

TEST(Environment, ThePlayScriptsRowsFollowItsVariablesRow) {
  const std::vector<std::string> lines = ReadmeLines();
  size_t at = 0;
  while (at < lines.size() && lines[at].rfind("| `ZEPHRIN_SCRIPT=", 0) != 0) ++at;
  ASSERT_LT(at, lines.size()) << "the README has no row of ZEPHRIN_SCRIPT";
  std::vector<std::string> readmeRows, tableRows;
  // Starts one past the variable's own row and stops at the first line that is not a table row, so
  // a blank line between two command rows would cut the list short.
  for (++at; at < lines.size() && lines[at].rfind("| ", 0) == 0; ++at)
    readmeRows.push_back(lines[at]);
  for (const PlayCommandHelp& help : PlayCommandHelps())
    tableRows.push_back(std::string("| ") + help.syntax + " | " + help.meaning + " |");
  EXPECT_EQ(readmeRows, tableRows)
      << "the rows below ZEPHRIN_SCRIPT's are not the play script's commands as "
         "devtools/PlayScript.cpp describes them";
}

TEST(Environment, OnlyTheTablesNamesAreRead) {
  setenv("ZEPHRIN_NOT_IN_THE_TABLE", "1", 1);
  EXPECT_EQ(EnvironmentText("ZEPHRIN_NOT_IN_THE_TABLE"), nullptr);
  unsetenv("ZEPHRIN_NOT_IN_THE_TABLE");
  // EnvironmentText tells empty from unset, while EnvironmentString treats empty text like a
  // missing value and gives the fallback.
  setenv("ZEPHRIN_SEED", "", 1);
  EXPECT_NE(EnvironmentText("ZEPHRIN_SEED"), nullptr) << "set but empty is still set";
  EXPECT_EQ(EnvironmentString("ZEPHRIN_SEED", "fallback"), "fallback");
  unsetenv("ZEPHRIN_SEED");
  EXPECT_EQ(EnvironmentText("ZEPHRIN_SEED"), nullptr);
}

TEST(Environment, HeadlessIsSetByEitherVariable) {
  struct Case {
    const char* headless;
    const char* ci;
    bool expected;
  };
  // Empty text or "0" in ZEPHRIN_HEADLESS does not count as on, but it cannot veto CI either: "0"
  // together with CI "1" is still headless.
  const Case cases[] = {
      {"1", nullptr, true}, {"yes", nullptr, true},    {"0", nullptr, false},
      {"", nullptr, false}, {nullptr, "true", true},   {"0", "1", true},
      {nullptr, "", false}, {nullptr, nullptr, false},
  };
  const auto put = [](const char* name, const char* value) {
    value ? setenv(name, value, 1) : unsetenv(name);
  };
  const char* ci = std::getenv("CI");
  // A copy is needed because setenv and unsetenv in the loop may invalidate the pointer getenv
  // gave; hadCi keeps an unset CI apart from an empty one.
  const std::string keptCi = ci ? ci : "";
  const bool hadCi = ci != nullptr;
  for (const Case& c : cases) {
    put("ZEPHRIN_HEADLESS", c.headless);
    put("CI", c.ci);
    ApplyPlatformEnvironment();
    EXPECT_EQ(platform::win::IsHeadless(), c.expected)
        << "ZEPHRIN_HEADLESS=" << (c.headless ? c.headless : "(unset)")
        << " CI=" << (c.ci ? c.ci : "(unset)");
  }
  put("ZEPHRIN_HEADLESS", "1");
  put("CI", hadCi ? keptCi.c_str() : nullptr);
  // The last case ends with headless off, so the flag is set directly for later tests in this
  // process.
  platform::win::SetHeadless(true);
}

TEST(Environment, EverySubsystemsSettingIsFilledFromItsVariableAndUnsetGivesTheDefault) {
  const char* const names[] = {"ZEPHRIN_RESULTS_ADDRESS",
                               "ZEPHRIN_RESULT_SUM_MASK",
                               "ZEPHRIN_MONEY_NAME",
                               "ZEPHRIN_TRACK_FILE_KEY",
                               "ZEPHRIN_DEVICE_DIALOG",
                               "ZEPHRIN_TRACE_HOOKS",
                               "ZEPHRIN_SEED",
                               "ZEPHRIN_RACE_REPORT",
                               "ZEPHRIN_KEY_SCRIPT",
                               "ZEPHRIN_START_RACE"};
  // Whatever is in force now counts as the default, to be compared with once the variables are
  // gone.
  const std::string address = ResultsServiceAddress();
  const ResultsCode code = ResultsServiceCode();
  const std::string money = MoneyName();
  const CipherKey key = TrackFileKey();
  setenv("ZEPHRIN_RESULTS_ADDRESS", "https://results.example.org", 1);
  setenv("ZEPHRIN_RESULT_SUM_MASK", "60", 1);
  setenv("ZEPHRIN_MONEY_NAME", "Rich", 1);
  setenv("ZEPHRIN_TRACK_FILE_KEY", "otherkey", 1);
  setenv("ZEPHRIN_DEVICE_DIALOG", "", 1);
  setenv("ZEPHRIN_TRACE_HOOKS", "hooks.txt", 1);
  setenv("ZEPHRIN_SEED", "7", 1);
  setenv("ZEPHRIN_RACE_REPORT", "report.txt", 1);
  setenv("ZEPHRIN_KEY_SCRIPT", "keys.txt", 1);
  setenv("ZEPHRIN_START_RACE", "1,3", 1);
  ApplyEnvironment();
  EXPECT_EQ(ResultsServiceAddress(), "https://results.example.org");
  // The text is read as decimal: 60 is 3 * 16 + 12, hence 0x3C.
  EXPECT_EQ(ResultsServiceCode().sumMask, 0x3C);
  EXPECT_EQ(ResultsServiceCode().mixTable, code.mixTable) << "an unset table keeps its own";
  EXPECT_EQ(MoneyName(), "Rich");
  EXPECT_EQ(TrackFileKey(), KeyFromText("otherkey"));
  EXPECT_EQ(DeviceDialogAnswers(), std::optional<std::string>(""))
      << "set but empty still answers the dialog (with nothing)";
  const RunControls& run = RunControls::Get();
  EXPECT_EQ(run.traceHooksPath, "hooks.txt");
  EXPECT_TRUE(run.seedGiven);
  EXPECT_EQ(run.seed, 7u);
  EXPECT_EQ(run.raceReportPath, "report.txt");
  EXPECT_EQ(DevControls::Get().keyScriptPath, "keys.txt");
  EXPECT_EQ(DevControls::Get().startRace, "1,3");

  for (const char* name : names) unsetenv(name);
  // This second pass has to write the defaults over the values of the first; skipping an unset
  // variable would leave them standing.
  ApplyEnvironment();
  EXPECT_EQ(ResultsServiceAddress(), address);
  EXPECT_EQ(ResultsServiceCode().sumMask, code.sumMask);
  EXPECT_EQ(MoneyName(), money);
  EXPECT_EQ(TrackFileKey(), key);
  EXPECT_EQ(DeviceDialogAnswers(), std::nullopt);
  EXPECT_FALSE(RunControls::Get().seedGiven);
  EXPECT_EQ(RunControls::Get().traceHooksPath, "");
  // Get gives a reference, so this replaces the whole shared record and no field set above reaches
  // another test.
  RunControls::Get() = RunControls{};
}

}  // namespace
