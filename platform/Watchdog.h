#pragma once

// The game's ends that come from outside it, and the steps that wait on
// other programs. The game has one thread, which a wait inside Xlib or a
// long load holds: what must still happen then happens in a signal handler.
//
// SIGTERM, SIGINT and SIGHUP ask the game to end as closing its window
// does: the message loop takes the request at its next turn
// (TakeEndRequest). A game that has not ended END_GRACE_SECONDS after the
// signal, held where the loop does not turn (its start, a load, a message
// box), ends then with code 1 and a line on stderr that names the signal
// (as it does when a deadline nearer than the grace passes).
// Every save is written whole to a temporary first, so an end anywhere
// loses nothing that was saved.

#include <string>

namespace platform {

constexpr unsigned END_GRACE_SECONDS = 3;

// Catches the three signals from now on, for the whole program.
void CatchEndSignals();

// The signal that asked the game to end and was not taken yet, 0 for none.
// Taking it does not stop the grace from running out.
int TakeEndRequest();

// A step that waits on another program (the X server, the window manager):
// while it lasts, the program ends with code 1 and `message` on stderr
// should `seconds` pass.
class Deadline {
 public:
  Deadline(unsigned seconds, const std::string& message);
  ~Deadline();
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;
};

}  // namespace platform
