/*
 * Keeps the one table of environment variables and answers every lookup through it. A lookup finds
 * the row by name and only then asks the system, so a variable without a row counts as unset. The
 * same rows supply the README's text, which keeps the documentation and the accepted names
 * together. The two Apply functions pass the platform's and the data files' settings on to their
 * owners.
 */
#include "devtools/Environment.h"

#include <cstdlib>
#include <cstring>

#include "data/CipherKeys.h"
#include "platform/emu/win/MessageBox.h"

namespace {

// Each row gives name, form, meaning and fallback. The meanings go into a Markdown table
// unchanged, so a bare vertical bar in one would split its cell. Some state limits that are
// constants elsewhere, such as the 4 MiB of a key script, the 1 MiB of a play script and the 64
// updates after its end; a change to one needs a change to the other.
constexpr EnvironmentSetting SETTINGS[] = {
    {"ZEPHRIN_RESULTS_ADDRESS", "https://host[:port]",
     "the results service's base address; only `http` or `https` with a host name "
     "(labels of 1 to 63 letters, digits and inner hyphens, joined by dots, at most "
     "253 characters) and an optional port is opened. Empty (the "
     "default): Publish sends nothing and says so on stderr",
     "empty: nothing is sent"},
    {"ZEPHRIN_RESULT_MIX_TABLE", "\"n,n,...,n\"",
     "the encoding's ten mixing bytes (0..255 each, in decimal), as the service expects them",
     "the built-in table"},
    {"ZEPHRIN_RESULT_SUM_MASK", "n", "the encoding's check-byte mask (0..255, in decimal)",
     "the built-in mask"},
    {"ZEPHRIN_RESULT_CHAIN_START", "n", "the encoding's chain start byte (0..255, in decimal)",
     "the built-in start byte"},
    {"ZEPHRIN_MONEY_NAME", "text",
     "the name that gives a new player 999999 money (the game's own by default)",
     "the game's own name"},
    {"ZEPHRIN_TRACK_FILE_KEY", nullptr,
     "replaces the track-file key (the first 8 bytes of the text)", "the game's own key"},
    {"ZEPHRIN_DATA_FILE_KEY", nullptr, "replaces the data-file key (the first 8 bytes of the text)",
     "the game's own key"},
    {"ZEPHRIN_HEADLESS", "1",
     "message boxes go to stderr only and never wait (also when `CI` is set)",
     "off (on when CI is set)"},
    {"CI", nullptr, "set and not empty: headless, as ZEPHRIN_HEADLESS=1", "unset"},
    {"ZEPHRIN_DEVICE_DIALOG", "\"1018 1003=2 OK\"",
     "answers F2's \"Select Device\" dialog: `ID=N` picks item N of list ID, `ID` "
     "clicks a control, `OK` is Enter, `Cancel` Esc (1002 adapter, 1000 device, 1016 "
     "window, 1018 full screen, 1003 mode, 1005 multisample type); unset, the dialog "
     "is drawn and answered by the player (headless: cancelled)",
     "unset: the player answers"},
    {"ZEPHRIN_TRACE_HOOKS", "file",
     "appends one line per device hook run (`created`, `reset windowed`, `reset "
     "fullscreen`, `lost`, `destroyed`, `shutdown`) and one per race start (`start "
     "race`)",
     "no trace"},
    {"ZEPHRIN_QUIT_AFTER_FRAMES", "N",
     "closes the window after N presented frames, as its close box does", "0: never"},
    {"ZEPHRIN_SEED", "n",
     "every device reset seeds the shared generator with n instead of the calendar's "
     "seconds",
     "the calendar's seconds"},
    {"ZEPHRIN_START_RACE", "mode,track",
     "after start-up, does what the track choice does for the track (in the "
     "championship the stage) and then its Start; mode 0 training, 1 single race, 2 "
     "championship",
     "none: the main menu"},
    {"ZEPHRIN_FRAME_TIME", "seconds",
     "every frame lasts that long (more than 0, at most 1) on the counter the game's "
     "clocks read and for the sounds, which then play on a silent output paced by "
     "the frames, and frames are not paced: a run no longer depends on the machine's "
     "speed. `0.0625` is exact in binary",
     "the machine's own time"},
    {"ZEPHRIN_KEY_SCRIPT", "file",
     "the keys held in each update, a line per update: Windows virtual-key codes in "
     "decimal between blanks (`38` up, `37` left, `39` right, `40` down, `65` A); an "
     "empty line holds none, and so does every update after the last line. A "
     "file that cannot be read (not a regular file, or past 4 MiB) is said on "
     "stderr and holds none",
     "none"},
    {"ZEPHRIN_RACE_REPORT", "file",
     "the finish writes the race's outcome there: the place, the laps, the race, lap "
     "and best-lap clocks in hundredths, each rival's laps and place, the "
     "generator's state",
     "none"},
    {"ZEPHRIN_SCREENSHOT", "file.png",
     "with `ZEPHRIN_QUIT_AFTER_FRAMES`, saves the back buffer of the last frame "
     "first",
     "none"},
    {"ZEPHRIN_SCRIPT", "file",
     "a play script drives the game, one command a line (the rows below); every line "
     "is checked first, and a bad one ends the run with code 2 and its number on "
     "stderr, as does a file that cannot be read (not a regular file, or past 1 "
     "MiB). A wait that times out ends it with 3, an element the screen lacks with "
     "4, and a game still running 64 updates after the last line with 5. Use it with "
     "`ZEPHRIN_FRAME_TIME=0.0625`",
     "none"},
};

}  // namespace

// The span refers to the static table, so it stays valid for the whole run.
std::span<const EnvironmentSetting> EnvironmentSettings() {
  return SETTINGS;
}

// The setting must have a form: appending a null pointer to a string is undefined, so callers
// leave out rows such as CI. For ZEPHRIN_SEED the row starts with the name, "=" and "n" between
// backticks.
std::string ReadmeRow(const EnvironmentSetting& setting) {
  return std::string("| `") + setting.name + "=" + setting.form + "` | " + setting.meaning + " |";
}

const char* EnvironmentText(std::string_view name) {
  // Passes the table's own name to getenv, which needs a terminating zero that a string_view does
  // not promise. The pointer returned belongs to the environment, and a later change to the
  // variable may invalidate it.
  for (const EnvironmentSetting& setting : SETTINGS)
    if (name == setting.name) return std::getenv(setting.name);
  // A name without a row ends here even if the variable is set, so a new variable needs its row
  // before it can be read.
  return nullptr;
}

std::string EnvironmentString(std::string_view name, const char* fallback) {
  const char* text = EnvironmentText(name);
  // Unset and empty give the same result here; callers that must tell them apart use
  // EnvironmentText. The fallback becomes a string and so must not be null.
  return text && *text ? text : fallback;
}

void ApplyPlatformEnvironment() {
  const char* headless = EnvironmentText("ZEPHRIN_HEADLESS");
  const char* ci = EnvironmentText("CI");
  // Only the exact text "0" or an empty one switches ZEPHRIN_HEADLESS off; "no" switches it on. CI
  // has no such exception: "0" there counts as set. Either variable is enough, so
  // ZEPHRIN_HEADLESS=0 does not cancel CI.
  platform::win::SetHeadless((headless && *headless && std::strcmp(headless, "0") != 0) ||
                             (ci && *ci));
}

// An unset key variable and an empty one both reach the setters as an empty text.
void ApplyDataEnvironment() {
  SetTrackFileKey(EnvironmentString("ZEPHRIN_TRACK_FILE_KEY"));
  SetDataFileKey(EnvironmentString("ZEPHRIN_DATA_FILE_KEY"));
}
