#pragma once

// The play script of ZEPHRIN_SCRIPT: the whole game driven from a text file,
// one command a line, as a player would drive it, by the cursor, the left
// button and the keyboard through the layer's scripted input. Blank lines and
// lines starting with '#' are skipped. Points are virtual units of the
// 1000 x 750 menu screen; texts stand in double quotes.
//
//   cursor X Y                 the cursor moves to the point
//   cursor "Text"              ... to the middle of the text button of that text
//   cursor widget FILE [N]     ... to the middle of the Nth (1 by default)
//                              element of the screen showing that image list,
//                              pictures (which take no clicks) left out
//   click                      left button: pressed one update, released the next
//   key KEY [N]                KEY held for N updates (1 by default), then let go;
//                              KEY is a decimal virtual-key code or one of ESC,
//                              ENTER, SHIFT, SPACE, BACK, LEFT, RIGHT, UP, DOWN, F1, F2
//   type "Text"                each character's key held one update (with SHIFT
//                              for capitals), then two updates with none held;
//                              letters, digits and spaces
//   drag DX [DY]               the knob under the cursor: press, motion by DX, DY,
//                              release, an update each
//   command CHORD              the window command's chord pressed and released
//                              through the window's events, as the keyboard
//                              gives them: F1, F2, ALT+ENTER, ALT+X or CTRL+O;
//                              two updates
//   wait N                     N updates
//   wait screen ID [T]         until screen ID is the current one, at most T updates
//   wait state menus|race [T]  until the game shows the menus or the race
//   shot FILE.png              the next frame drawn is saved there, and the
//                              screen's elements are described in FILE.txt
//   fly [T]                    the race flown by the steering routine, its keys
//                              only, until the player has finished
//   fly for N                  ... for N updates
//
// Every command takes at least one update; a wait met at once takes none. T
// is 320 updates (20 s at 1/16 s) unless given, 8000 for fly.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::gfx {
class Device;
}

// The run's end when the script cannot go on.
constexpr int PLAY_SCRIPT_BAD = 2;       // unreadable, or a line that is no command
constexpr int PLAY_WAIT_TIMED_OUT = 3;   // a wait or the flight took too long
constexpr int PLAY_ELEMENT_MISSING = 4;  // the current screen has no such element
constexpr int PLAY_SCRIPT_ENDED = 5;     // the game still runs 64 updates after the last line

enum class PlayOp {
  CURSOR_POINT,
  CURSOR_TEXT,
  CURSOR_WIDGET,
  CLICK,
  KEY,
  TYPE,
  DRAG,
  WINDOW_COMMAND,
  WAIT_FRAMES,
  WAIT_SCREEN,
  WAIT_STATE,
  SHOT,
  FLY,
  FLY_FOR,
};

struct PlayCommand {
  PlayOp op = PlayOp::WAIT_FRAMES;
  int32_t x = 0, y = 0;  // the point, the drag's motion, a chord's key and modifiers
  int32_t count = 1;     // key updates, widget occurrence, frames, the screen id or the state
  int32_t limit = 0;     // a wait's or the flight's most updates
  std::string text;      // the button's text, the image list, the typed text, the file
  int32_t line = 0;      // in the script, from 1

  bool operator==(const PlayCommand&) const = default;
};

// Reads one line; true with `skip` for a blank or comment line. False with
// `error` saying what is wrong.
bool ParsePlayLine(const std::string& line, PlayCommand& command, bool& skip, std::string& error);
// Every line of the text; false at the first bad one, with its number and
// what is wrong.
bool ParsePlayScript(const std::string& text, std::vector<PlayCommand>& commands, int32_t& badLine,
                     std::string& error);

// The key and whether SHIFT goes with it for a character `type` can type;
// false for any other.
bool KeyForCharacter(char c, int& key, bool& shift);

// Runs the commands, one step before each update.
class PlayScriptRunner {
 public:
  explicit PlayScriptRunner(std::vector<PlayCommand> newCommands);
  // Gives this update its input; 0 while the script goes on, else the code
  // the run is to end with (a line on stderr says why).
  int Step();
  // The screenshot and description asked for this frame, once it is drawn;
  // false when either could not be written.
  bool AfterDraw(platform::gfx::Device* device);
  // The path of the screenshot the coming frame is to be saved to.
  const std::string& PendingShot() const { return pendingShot; }
  bool Finished() const { return next >= commands.size(); }

 private:
  // One update of the current command: 0 or the run's end code, with `done`
  // once the command needs no more updates.
  int Advance(bool& done);
  // Advance's steps, one for each kind of command.
  int MoveCursor(const PlayCommand& c, bool& done);
  void PressButton(const PlayCommand& c, bool& done);
  void HoldKeys(const PlayCommand& c, bool& done);
  int SendWindowCommand(const PlayCommand& c, bool& done);
  int Wait(const PlayCommand& c, bool& done);
  int Fly(const PlayCommand& c, bool& done);
  int Fail(int code, const std::string& why) const;
  void LetGo();

  std::vector<PlayCommand> commands;
  size_t next = 0;
  int32_t frame = 0;  // updates the current command has had
  std::vector<int> held;
  std::string pendingShot;
  int32_t updatesAfterEnd = 0;
};

// The screen's elements, one line each (kind, text or image list, the box
// in back-buffer pixels, the ARGB colour, visible, the picture), after a
// first line naming the screen and the game state; in the race, its facts:
// the track, the laps, the final place, the countdown's text, the radar.
std::string DescribeScreen();

// With ZEPHRIN_SCRIPT set, reads and checks the script and installs its
// runner in the frame loop; 0, or PLAY_SCRIPT_BAD after a line on stderr.
int StartPlayScriptFromEnvironment();

// The installed runner's step of this update; a code to end with ends the
// game.
void StepPlayScript();

// A command's form and what it does, as the README's table gives them.
struct PlayCommandHelp {
  const char* syntax;
  const char* meaning;
};
std::span<const PlayCommandHelp> PlayCommandHelps();
