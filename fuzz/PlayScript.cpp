// A play script of ZEPHRIN_SCRIPT: the input as the script's text. A script
// read whole is either refused with the number of a line it has, or every
// command it gives reads again from its own line to the same command, and
// each of its values lies in its command's range.
#include "devtools/PlayScript.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include "race/GameApp.h"

namespace {

int32_t LineCount(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  int32_t count = 0;
  while (std::getline(lines, line)) ++count;
  return count;
}

std::string LineOf(const std::string& text, int32_t number) {
  std::istringstream lines(text);
  std::string line;
  for (int32_t i = 0; i < number; ++i) std::getline(lines, line);
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<PlayCommand> commands;
  int32_t badLine = 0;
  std::string error;
  if (!ParsePlayScript(text, commands, badLine, error)) {
    FUZZ_CHECK(badLine >= 1 && badLine <= LineCount(text), "bad line %d of %d", badLine,
               LineCount(text));
    FUZZ_CHECK(!error.empty() && commands.empty(), "a refused script says why and gives nothing");
    return 0;
  }
  for (const PlayCommand& command : commands) {
    PlayCommand again;
    bool skip = true;
    FUZZ_CHECK(ParsePlayLine(LineOf(text, command.line), again, skip, error) && !skip,
               "line %d does not read again", command.line);
    again.line = command.line;
    FUZZ_CHECK(again == command, "line %d reads to another command", command.line);
    // A wait for a state keeps the state there, and the race's is 0.
    if (command.op == PlayOp::WAIT_STATE)
      FUZZ_CHECK(command.count == STATE_MENUS || command.count == STATE_RACE,
                 "line %d waits for no state", command.line);
    else
      FUZZ_CHECK(command.count >= 1, "line %d has a count below 1", command.line);
    FUZZ_CHECK(command.limit >= 0, "line %d has a limit below 0", command.line);
    if (command.op == PlayOp::CURSOR_POINT)
      FUZZ_CHECK(command.x >= 0 && command.x < 1000 && command.y >= 0 && command.y < 750,
                 "line %d puts the cursor off the screen", command.line);
    if (command.op == PlayOp::TYPE)
      for (const char c : command.text) {
        int key = 0;
        bool shift = false;
        FUZZ_CHECK(KeyForCharacter(c, key, shift), "line %d types what no key types", command.line);
      }
  }
  return 0;
}
