#pragma once

#include <string>

// Where the message of a fatal end goes: printed on the standard output or
// the standard error, or shown in an error box titled "Error"; everywhere
// its bytes outside printable ASCII but the line breaks are shown escaped
// (platform::ShownLines).
enum class EndMessage { NONE, STDOUT, STDERR, BOX };

// What ending the game runs between its message and the exit: the game
// application's shutdown, which lives above this layer and installs itself.
// Until one is installed nothing runs there.
void SetGameShutdown(void (*shutdown)());

// The one way the game ends the process on its own: the message, then the
// installed shutdown when `shutDown` asks for it, then exit with `code`. The
// global objects' clean-ups run; the shell's do not.
[[noreturn]] void EndGame(int code, const std::string& message = {},
                          EndMessage where = EndMessage::NONE, bool shutDown = true);
