/*
 * Ends the process in a fixed order: message, installed shutdown, std::exit. The shutdown is a
 * plain function pointer, so this layer can call it without depending on the code above.
 */
#include "shell/EndGame.h"

#include <cstdio>
#include <cstdlib>

#include "platform/Report.h"
#include "platform/emu/win/MessageBox.h"

namespace {

void (*gameShutdown)() = nullptr;

}  // namespace

void SetGameShutdown(void (*shutdown)()) {
  gameShutdown = shutdown;
}

void EndGame(int code, const std::string& message, EndMessage where, bool shutDown) {
  // The message may quote a name from a data file.
  const std::string shown = platform::ShownLines(message);
  switch (where) {
    case EndMessage::NONE:
      break;
    case EndMessage::STDOUT:
      std::fputs(shown.c_str(), stdout);
      // Flushed before the shutdown runs, so the text is out even if that hangs.
      std::fflush(stdout);
      break;
    case EndMessage::STDERR:
      std::fputs(shown.c_str(), stderr);
      break;
    case EndMessage::BOX:
      platform::win::ShowMessageBox("Error", message, platform::win::MB_ICONERROR);
      break;
  }
  if (shutDown && gameShutdown) gameShutdown();
  std::exit(code);
}
