#pragma once

#include <string>

namespace platform::win {

// Starts SDL's video once for the whole program (windows, GL, events).
// False, with SDL's reason in `error`, when there is no display.
bool EnsureSdlVideo(std::string* error = nullptr);

// Pumps SDL's events into the message queue (the window messages).
void PumpEvents();

}  // namespace platform::win
