#include "shell/EndGame.h"

#include <cstdio>
#include <cstdlib>

#include "platform/win/MessageBox.h"

namespace {

void (*gameShutdown)() = nullptr;

}  // namespace

void SetGameShutdown(void (*shutdown)()) {
  gameShutdown = shutdown;
}

void EndGame(int code, const std::string& message, EndMessage where, bool shutDown) {
  switch (where) {
    case EndMessage::NONE:
      break;
    case EndMessage::STDOUT:
      std::fputs(message.c_str(), stdout);
      std::fflush(stdout);
      break;
    case EndMessage::STDERR:
      std::fputs(message.c_str(), stderr);
      break;
    case EndMessage::BOX:
      platform::win::ShowMessageBox("Error", message, platform::win::MB_ICONERROR);
      break;
  }
  if (shutDown && gameShutdown) gameShutdown();
  std::exit(code);
}
