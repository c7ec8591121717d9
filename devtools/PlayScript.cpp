/*
 * Plays the game from a text script, one command a line. The whole text is parsed into
 * PlayCommands before anything runs, so a bad line stops the script at the start and not halfway.
 * StartPlayScriptFromEnvironment then installs a single runner, whose Step runs before each update
 * and whose AfterDraw saves the pictures that Step asked for. `next` is the current command and
 * `frame` the number of updates it has had; each command decides from `frame` what to do and when
 * it is done. A non-zero code from any command travels back through Step to EndGame.
 */
#include "devtools/PlayScript.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>

#include "data/TrackInfo.h"
#include "devtools/DevControls.h"
#include "menus/widgets/MenuScreen.h"
#include "menus/widgets/Widget.h"
#include "platform/Report.h"
#include "platform/emu/Input.h"
#include "platform/emu/gfx/Device.h"
#include "platform/emu/win/Window.h"
#include "race/GameApp.h"
#include "race/RaceState.h"
#include "race/RaceWorld.h"
#include "race/Riders.h"
#include "race/StartCountdown.h"
#include "race/SteeringRoutine.h"
#include "scene/ScreenSprite.h"
#include "shell/EndGame.h"
#include "shell/Input.h"
#include "shell/RunControls.h"
#include "shell/TextureFont.h"

namespace input = platform::input;
namespace inject = platform::win::inject;

namespace {

// At 1/16 s an update, the default limits are 20 s for a wait (320 updates) and 500 s for a flight
// (8000).
constexpr int32_t DEFAULT_WAIT_LIMIT = 320;
constexpr int32_t DEFAULT_FLY_LIMIT = 8000;
constexpr int32_t MOST_UPDATES = 1000000;
// 4 s at 1/16 s an update, in which the game can still close by itself after the last command.
constexpr int32_t UPDATES_AFTER_END = 64;
// A command a line of some dozen bytes: far more lines than any run takes.
constexpr platform::files::ByteLimit PLAY_SCRIPT_LIMIT = {size_t(1) << 20, "a play script"};
// Typing holds a key for one update, then none for two: every key goes down
// anew, also a letter typed twice, at a typist's pace of about five a second
// at 1/16 s an update.
constexpr int32_t TYPE_UPDATES_PER_CHARACTER = 3;
// The menu screen's virtual size.
constexpr int32_t VIRTUAL_WIDTH = 1000, VIRTUAL_HEIGHT = 750;
// The player's place at the finish, among the sixteen rivals.
constexpr int32_t MAX_PLACE = 17;

struct KeyName {
  const char* name;
  int key;
};
constexpr KeyName KEY_NAMES[] = {
    {"ESC", input::VK_ESCAPE},  {"ENTER", input::VK_RETURN}, {"SHIFT", input::VK_SHIFT},
    {"SPACE", input::VK_SPACE}, {"BACK", input::VK_BACK},    {"LEFT", input::VK_LEFT},
    {"RIGHT", input::VK_RIGHT}, {"UP", input::VK_UP},        {"DOWN", input::VK_DOWN},
    {"F1", input::VK_F1},       {"F2", input::VK_F2},
};

// The chords of the window commands, as the accelerators take them.
struct Chord {
  const char* name;
  int key;
  uint32_t modifiers;
};
// A command must match one of these names as a whole, capitals included. The letters' key codes
// are their capital ASCII letters.
constexpr Chord WINDOW_COMMANDS[] = {
    {"F1", input::VK_F1, 0},
    {"F2", input::VK_F2, 0},
    {"ALT+ENTER", input::VK_RETURN, inject::MOD_ALT},
    {"ALT+X", 'X', inject::MOD_ALT},
    {"CTRL+O", 'O', inject::MOD_CTRL},
};

// The words of a line: blank-separated, or a double-quoted text (which holds
// no quote) as one word, marked quoted.
struct Word {
  std::string text;
  bool quoted = false;
};

// Appends the line's words to `words`. A quote also ends a bare word, so a"b c" gives the plain
// word a and the quoted word b c. An empty pair of quotes gives an empty quoted word, which the
// commands must refuse themselves.
bool SplitWords(const std::string& line, std::vector<Word>& words, std::string& error) {
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    // The carriage return counts as a blank, so scripts with CR LF line ends parse alike.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '"') {
      const size_t close = line.find('"', i + 1);
      if (close == std::string::npos) {
        error = "a text has no closing quote";
        return false;
      }
      words.push_back({line.substr(i + 1, close - i - 1), true});
      i = close + 1;
      continue;
    }
    // The character here is neither a blank nor a quote, so the word gets at least one character
    // and the outer loop always moves on.
    size_t end = i;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' &&
           line[end] != '"')
      ++end;
    words.push_back({line.substr(i, end - i), false});
    i = end;
  }
  return true;
}

// Writes `value` only on success. The whole word has to be the number: "12x" stops strtol early
// and is refused. errno is cleared first because strtol sets it on overflow but never resets it.
bool ParseNumber(const Word& word, int32_t low, int32_t high, int32_t& value) {
  if (word.quoted || word.text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(word.text.c_str(), &end, 10);
  if (*end != '\0' || errno != 0 || n < low || n > high) return false;
  value = static_cast<int32_t>(n);
  return true;
}

// Names come first and must match in capitals; everything else has to be a code. A digit is
// therefore a code and not the key of that digit: "key 49" presses the 1 key, "key 1" does not.
bool ParseKey(const Word& word, int32_t& key) {
  for (const KeyName& name : KEY_NAMES)
    if (!word.quoted && word.text == name.name) {
      key = name.key;
      return true;
    }
  return ParseNumber(word, 1, 255, key);
}

// An optional last number: absent gives `fallback`.
bool ParseOptional(const std::vector<Word>& words, size_t at, int32_t low, int32_t high,
                   int32_t fallback, int32_t& value) {
  if (words.size() <= at) {
    value = fallback;
    return true;
  }
  // Also refuses words after the number, so a command that ends with this call needs no length
  // check of its own.
  return words.size() == at + 1 && ParseNumber(words[at], low, high, value);
}

bool IsPlainWord(const Word& word) {
  return !word.quoted && !word.text.empty();
}

bool ParseCursor(const std::vector<Word>& w, PlayCommand& c) {
  // The quotes decide: a quoted second word names a text on the screen, even if that text is
  // "widget".
  if (w.size() == 2 && w[1].quoted && !w[1].text.empty()) {
    c.op = PlayOp::CURSOR_TEXT;
    c.text = w[1].text;
    return true;
  }
  if (w.size() >= 3 && !w[1].quoted && w[1].text == "widget") {
    c.op = PlayOp::CURSOR_WIDGET;
    c.text = w[2].text;
    return !c.text.empty() && ParseOptional(w, 3, 1, 1000, 1, c.count);
  }
  c.op = PlayOp::CURSOR_POINT;
  // The point is in the menu's virtual units and must lie on the screen: x from 0 to 999, y from 0
  // to 749.
  return w.size() == 3 && ParseNumber(w[1], 0, VIRTUAL_WIDTH - 1, c.x) &&
         ParseNumber(w[2], 0, VIRTUAL_HEIGHT - 1, c.y);
}

bool ParseWait(const std::vector<Word>& w, PlayCommand& c) {
  if (w.size() == 2) {
    c.op = PlayOp::WAIT_FRAMES;
    return ParseNumber(w[1], 1, MOST_UPDATES, c.count);
  }
  if (w.size() < 3 || w[1].quoted) return false;
  if (w[1].text == "screen") {
    // The screen is looked up while parsing, so an unknown number is a bad line and not a wait
    // that times out. The menu screens must therefore exist before the script is parsed.
    c.op = PlayOp::WAIT_SCREEN;
    return ParseNumber(w[2], 1, 18, c.count) && menuScreens.Find(c.count) &&
           ParseOptional(w, 3, 1, MOST_UPDATES, DEFAULT_WAIT_LIMIT, c.limit);
  }
  if (w[1].text == "state") {
    c.op = PlayOp::WAIT_STATE;
    if (w[2].quoted) return false;
    if (w[2].text == "menus")
      c.count = STATE_MENUS;
    else if (w[2].text == "race")
      c.count = STATE_RACE;
    else
      return false;
    return ParseOptional(w, 3, 1, MOST_UPDATES, DEFAULT_WAIT_LIMIT, c.limit);
  }
  return false;
}

bool ParseType(const std::vector<Word>& w, PlayCommand& c, std::string& error) {
  c.op = PlayOp::TYPE;
  if (w.size() != 2 || !w[1].quoted || w[1].text.empty()) return false;
  c.text = w[1].text;
  // Each character is checked here, so HoldKeys can later use KeyForCharacter without looking at
  // its result.
  for (const char ch : c.text) {
    int key = 0;
    bool shift = false;
    if (!KeyForCharacter(ch, key, shift)) {
      error = std::string("type cannot type '") + ch + "'";
      return false;
    }
  }
  return true;
}

bool ParseWindowCommand(const std::vector<Word>& w, PlayCommand& c) {
  c.op = PlayOp::WINDOW_COMMAND;
  if (w.size() != 2 || w[1].quoted) return false;
  for (const Chord& chord : WINDOW_COMMANDS)
    if (w[1].text == chord.name) {
      // The command's x and y carry the chord's key code and modifiers to SendWindowCommand.
      c.x = chord.key;
      c.y = int32_t(chord.modifiers);
      return true;
    }
  return false;
}

// Fills the command from the words, of which there must be at least one. A false result with
// `error` still empty means wrong arguments, and ParsePlayLine then supplies the general message.
bool ParseWords(const std::vector<Word>& w, PlayCommand& c, std::string& error) {
  const std::string& verb = w[0].text;
  if (verb == "cursor") return ParseCursor(w, c);
  if (verb == "click") {
    c.op = PlayOp::CLICK;
    return w.size() == 1;
  }
  if (verb == "key") {
    c.op = PlayOp::KEY;
    return w.size() >= 2 && ParseKey(w[1], c.x) && ParseOptional(w, 2, 1, MOST_UPDATES, 1, c.count);
  }
  if (verb == "type") return ParseType(w, c, error);
  if (verb == "drag") {
    c.op = PlayOp::DRAG;
    return w.size() >= 2 && ParseNumber(w[1], -VIRTUAL_WIDTH, VIRTUAL_WIDTH, c.x) &&
           ParseOptional(w, 2, -VIRTUAL_HEIGHT, VIRTUAL_HEIGHT, 0, c.y);
  }
  if (verb == "command") return ParseWindowCommand(w, c);
  if (verb == "wait") return ParseWait(w, c);
  if (verb == "shot") {
    c.op = PlayOp::SHOT;
    c.text = w.size() == 2 ? w[1].text : "";
    const std::string& file = c.text;
    // Longer than 4 means that a bare ".png" is refused. AfterDraw relies on this ending when it
    // cuts off four characters to name the text file.
    return file.size() > 4 && file.compare(file.size() - 4, 4, ".png") == 0;
  }
  // Tested before the plain form, which would take "for" as a bad number.
  if (verb == "fly" && w.size() >= 2 && !w[1].quoted && w[1].text == "for") {
    c.op = PlayOp::FLY_FOR;
    return w.size() == 3 && ParseNumber(w[2], 1, MOST_UPDATES, c.count);
  }
  if (verb == "fly") {
    c.op = PlayOp::FLY;
    return ParseOptional(w, 1, 1, MOST_UPDATES, DEFAULT_FLY_LIMIT, c.limit);
  }
  error = "unknown command \"" + verb + "\"";
  return false;
}

// Each key pressed here is noted, so that LetGo can release it at the start of the next step.
void PressKey(std::vector<int>& held, int key) {
  input::scripted::HoldKey(key, true);
  held.push_back(key);
}

// The box of a label in back-buffer pixels, `width` by `height` placed by
// its alignment.
void LabelBox(const TextLabel& label, float width, float height, int32_t box[4]) {
  // Only the position is scaled; width and height are already in pixels. At scale 2, a centred
  // label at x 500 with a width of 100 runs from 950 to 1050.
  float left = float(label.x) * screenScaleX;
  if (label.alignment == int32_t(TEXT_ALIGN_CENTER)) left -= width / 2.0f;
  if (label.alignment == int32_t(TEXT_ALIGN_RIGHT)) left -= width;
  const float top = float(label.y) * screenScaleY;
  box[0] = int32_t(left);
  box[1] = int32_t(top);
  box[2] = int32_t(left + width);
  box[3] = int32_t(top + height);
}

// Where a text button takes clicks: the extent measured when it was made.
void HitBox(const TextLabel& label, int32_t box[4]) {
  LabelBox(label, label.measuredWidth, label.measuredHeight, box);
}

// Where the text is drawn: a text changed since it was made (a status line)
// keeps its old measure for clicks, so it is measured again.
void DrawnBox(const TextLabel& label, int32_t box[4]) {
  // Without a font the text cannot be measured again, so the stored measure has to do.
  if (!label.font) return HitBox(label, box);
  LabelBox(label, label.font->TextWidth(label.text, label.xScale, label.yScale),
           label.font->MinGlyphHeight(label.text, label.xScale, label.yScale), box);
}

// The far edges are scaled from the sum, not from the rounded width, so widgets that touch still
// touch in pixels. At scale 1.5, x 5 with width 5 gives 7 to 15, and a neighbour at x 10 starts at
// 15.
void WidgetBox(const Widget& widget, int32_t box[4]) {
  box[0] = int32_t(float(widget.x) * screenScaleX);
  box[1] = int32_t(float(widget.y) * screenScaleY);
  box[2] = int32_t(float(widget.x + widget.width) * screenScaleX);
  box[3] = int32_t(float(widget.y + widget.height) * screenScaleY);
}

// Every image widget of the screen in drawing order: widgets, radio
// buttons, edit boxes, then each slider's track and knob.
std::vector<const Widget*> ScreenWidgets(const MenuScreen& screen) {
  // The pointers refer to widgets the screen owns and are good only while its lists stay
  // unchanged. The order also decides which element a script's "cursor widget FILE N" means.
  std::vector<const Widget*> all;
  for (const auto& widget : screen.widgets) all.push_back(widget.get());
  for (const auto& group : screen.radioGroups)
    for (const auto& button : group) all.push_back(button.get());
  for (const auto& box : screen.editBoxes) all.push_back(box.get());
  for (const auto& slider : screen.sliders) {
    all.push_back(&slider->track);
    all.push_back(&slider->knob);
  }
  return all;
}

// `occurrence` counts from 1, and only widgets that pass both tests before it add to the count. If
// a picture and two widgets share an image list, 2 finds the second widget. Visibility plays no
// part.
const Widget* FindWidget(const MenuScreen& screen, const std::string& list, int32_t occurrence) {
  int32_t seen = 0;
  // Pictures (backgrounds, frames, the arrows' shadows) take no clicks.
  for (const Widget* widget : ScreenWidgets(screen))
    if (widget->kind != WIDGET_PICTURE && widget->imageList == list && ++seen == occurrence)
      return widget;
  return nullptr;
}

// Takes the first visible label whose whole text matches, in the screen's order.
const TextLabel* FindLabel(const MenuScreen& screen, const std::string& text) {
  for (const auto& label : screen.labels)
    if (label->visible && text == label->text) return label.get();
  return nullptr;
}

void AppendBox(std::ostringstream& out, const int32_t box[4]) {
  out << " box " << box[0] << ' ' << box[1] << ' ' << box[2] << ' ' << box[3];
}

void AppendColour(std::ostringstream& out, uint32_t argb) {
  // Eight hexadecimal digits and the terminating zero.
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08X", argb);
  out << " colour " << hex;
}

void DescribeRace(std::ostringstream& out) {
  out << "track \"" << trackInfo.trackName << "\"\n";
  if (!playerRiders.empty() && playerRiders[0])
    out << "laps " << playerRiders[0]->lapsDone << " of " << playerRiders[0]->totalLaps << '\n';
  out << "final place " << finalPlace << '\n';
  // The line appears only while the start timer has a countdown step to show.
  if (const CountdownStep* step = CountdownStepAt(raceTimers[RACE_TIMER_START].remaining))
    out << "countdown \"" << step->text << "\"\n";
  // The radar's square: virtual x 780 to 980, y 540 to 740.
  const Widget radar = [] {
    // The square is put into a temporary widget only so that WidgetBox scales it like any other
    // element.
    Widget w;
    w.x = 780;
    w.y = 540;
    w.width = w.height = 200;
    return w;
  }();
  int32_t box[4];
  WidgetBox(radar, box);
  out << "radar";
  AppendBox(out, box);
  out << '\n';
}

// Empty unless a script was started; both hooks do nothing in that case.
std::unique_ptr<PlayScriptRunner> installedRunner;

// Drops the result, since AfterDraw has already reported a failed picture on stderr and the script
// goes on.
void RunnerAfterDraw(platform::gfx::Device* device) {
  if (installedRunner) installedRunner->AfterDraw(device);
}

}  // namespace

void StepPlayScript() {
  if (!installedRunner) return;
  if (const int code = installedRunner->Step()) {
    EndGame(code);
  }
}

// Letters and digits have their capital ASCII character as key code: 'a' gives 65, 'A' gives 65
// with shift, '7' gives 55. For other characters except the space it returns false and leaves
// `key` as it was.
bool KeyForCharacter(char c, int& key, bool& shift) {
  shift = c >= 'A' && c <= 'Z';
  if (shift || (c >= '0' && c <= '9')) {
    key = c;
    return true;
  }
  if (c >= 'a' && c <= 'z') {
    key = c - 'a' + 'A';
    return true;
  }
  if (c == ' ') {
    key = input::VK_SPACE;
    return true;
  }
  return false;
}

bool ParsePlayLine(const std::string& line, PlayCommand& command, bool& skip, std::string& error) {
  command = PlayCommand{};
  skip = false;
  error.clear();
  std::vector<Word> words;
  if (!SplitWords(line, words, error)) return false;
  // A comment needs "#" at the start of its first word; further along a line it is ordinary text.
  // An unquoted word is never empty, so its first character can be read.
  if (words.empty() || (!words[0].quoted && words[0].text[0] == '#')) {
    skip = true;
    return true;
  }
  if (!IsPlainWord(words[0])) {
    error = "a line starts with its command";
    return false;
  }
  if (ParseWords(words, command, error)) return true;
  // Keeps the more exact message when a parser has already given one.
  if (error.empty()) error = "\"" + words[0].text + "\" is not followed by what it takes";
  return false;
}

// Yields either all commands or none: at the first bad line the list is emptied and badLine holds
// that line's number. On success badLine is 0.
bool ParsePlayScript(const std::string& text, std::vector<PlayCommand>& commands, int32_t& badLine,
                     std::string& error) {
  commands.clear();
  std::istringstream lines(text);
  std::string line;
  int32_t number = 0;
  while (std::getline(lines, line)) {
    // Blank and comment lines count too, so the reported number is the one an editor shows.
    ++number;
    PlayCommand command;
    bool skip = false;
    if (!ParsePlayLine(line, command, skip, error)) {
      badLine = number;
      commands.clear();
      return false;
    }
    if (skip) continue;
    command.line = number;
    commands.push_back(std::move(command));
  }
  badLine = 0;
  return true;
}

PlayScriptRunner::PlayScriptRunner(std::vector<PlayCommand> newCommands)
    : commands(std::move(newCommands)) {}

int PlayScriptRunner::Fail(int code, const std::string& why) const {
  const int32_t line = next < commands.size() ? commands[next].line : 0;
  std::fprintf(stderr, "ZEPHRIN_SCRIPT line %d: %s\n", line, platform::ShownText(why).c_str());
  return code;
}

void PlayScriptRunner::LetGo() {
  for (const int key : held) input::scripted::HoldKey(key, false);
  held.clear();
}

// Gives one update to the script. Keys from the last update go up first, so a command that holds a
// key must press it again in each of its updates.
int PlayScriptRunner::Step() {
  LetGo();
  // A shot that no draw has picked up is dropped here and not saved from a later frame.
  pendingShot.clear();
  while (next < commands.size()) {
    bool done = false;
    if (const int code = Advance(done)) return code;
    // The command needs this update too, so nothing after it may run yet. With "key ESC" and then
    // "click", the first step presses ESC; the second finds that command done and already presses
    // the mouse button.
    if (!done) return 0;
    // A command is found done at the start of the update after its last
    // one (a wait already met: at once), and the next one has this update.
    ++next;
    // The next command counts its updates from 0.
    frame = 0;
  }
  // Counts only the updates in which no command was left; 64 of them pass, and the 65th ends the
  // run.
  if (++updatesAfterEnd > UPDATES_AFTER_END)
    return Fail(PLAY_SCRIPT_ENDED, "the script has ended and the game still runs");
  return 0;
}

// Runs after a frame is drawn and returns true when no shot was asked for. The picture and its
// description are attempted independently, so one failing does not prevent the other.
bool PlayScriptRunner::AfterDraw(platform::gfx::Device* device) {
  if (pendingShot.empty()) return true;
  bool saved = device && device->SaveScreenshot(pendingShot);
  const std::string text = pendingShot.substr(0, pendingShot.size() - 4) + ".txt";
  if (std::FILE* out = OpenRunFile("ZEPHRIN_SCRIPT", text, false)) {
    // Described now and not when the command was read, so the text matches the frame just drawn.
    const std::string screen = DescribeScreen();
    const bool written = std::fwrite(screen.data(), 1, screen.size(), out) == screen.size();
    // fclose stands first so that the file is closed even when the write failed, and because
    // buffered data may fail only on closing.
    saved = std::fclose(out) == 0 && written && saved;
  } else {
    saved = false;
  }
  if (!saved)
    std::fprintf(stderr, "ZEPHRIN_SCRIPT: %s was not saved\n",
                 platform::ShownText(pendingShot).c_str());
  pendingShot.clear();
  return saved;
}

// Runs the current command for one update. `done` means that it needs no part of this update, so
// `frame` rises only when the command has used it.
int PlayScriptRunner::Advance(bool& done) {
  const PlayCommand& c = commands[next];
  done = false;
  int code = 0;
  switch (c.op) {
    case PlayOp::CURSOR_POINT:
    case PlayOp::CURSOR_TEXT:
    case PlayOp::CURSOR_WIDGET:
      code = MoveCursor(c, done);
      break;
    case PlayOp::CLICK:
    case PlayOp::DRAG:
      PressButton(c, done);
      break;
    case PlayOp::KEY:
    case PlayOp::TYPE:
      HoldKeys(c, done);
      break;
    case PlayOp::WINDOW_COMMAND:
      code = SendWindowCommand(c, done);
      break;
    case PlayOp::WAIT_FRAMES:
    case PlayOp::WAIT_SCREEN:
    case PlayOp::WAIT_STATE:
      code = Wait(c, done);
      break;
    case PlayOp::SHOT:
      // The first update only asks for the picture, which AfterDraw takes once the frame is drawn;
      // the next update finds the command done.
      done = frame == 1;
      if (!done) pendingShot = c.text;
      break;
    case PlayOp::FLY:
    case PlayOp::FLY_FOR:
      code = Fly(c, done);
      break;
  }
  if (!code && !done) ++frame;
  return code;
}

int PlayScriptRunner::MoveCursor(const PlayCommand& c, bool& done) {
  // The motion was sent in the previous update, which the game has had time to handle.
  if (frame == 1) {
    done = true;
    return 0;
  }
  int32_t tx = c.x, ty = c.y;
  if (c.op != PlayOp::CURSOR_POINT) {
    const MenuScreen* screen = menuScreens.Find(currentScreen);
    if (!screen) return Fail(PLAY_ELEMENT_MISSING, "no menu screen is shown");
    const std::string onScreen = "screen " + std::to_string(currentScreen);
    if (c.op == PlayOp::CURSOR_TEXT) {
      const TextLabel* label = FindLabel(*screen, c.text);
      if (!label) return Fail(PLAY_ELEMENT_MISSING, onScreen + " has no text \"" + c.text + "\"");
      int32_t box[4];
      HitBox(*label, box);
      // The box is in pixels, so its centre is divided by the scale to return to virtual units:
      // 950 to 1050 at scale 2 gives 500.
      tx = int32_t(float(box[0] + box[2]) / 2.0f / screenScaleX);
      ty = int32_t(float(box[1] + box[3]) / 2.0f / screenScaleY);
    } else {
      const Widget* widget = FindWidget(*screen, c.text, c.count);
      if (!widget)
        return Fail(PLAY_ELEMENT_MISSING,
                    onScreen + " has no element " + std::to_string(c.count) + " of " + c.text);
      tx = widget->x + widget->width / 2;
      ty = widget->y + widget->height / 2;
    }
  }
  // The mouse takes relative motion, so the target becomes a difference: from (480, 480) to (500,
  // 100) it moves by 20 and -380.
  input::scripted::MoveMouse(tx - mouseCursor.x, ty - mouseCursor.y, 0);
  return 0;
}

// A click presses and releases; a drag moves between the two.
void PlayScriptRunner::PressButton(const PlayCommand& c, bool& done) {
  // A click uses frame 0 for the press and 1 for the release, and is done at 2. A drag puts its
  // motion in frame 1, so the release moves to 2 and the end to 3.
  const bool drag = c.op == PlayOp::DRAG;
  if (frame == 0) mouseButtonDown = 1;
  if (drag && frame == 1) input::scripted::MoveMouse(c.x, c.y, 0);
  if (frame == (drag ? 2 : 1)) mouseButtonUp = 1;
  done = frame == (drag ? 3 : 2);
}

void PlayScriptRunner::HoldKeys(const PlayCommand& c, bool& done) {
  if (c.op == PlayOp::KEY) {
    // With a count of 2 the key is pressed in frames 0 and 1, and frame 2 finds the command done.
    done = frame == c.count;
    if (!done) PressKey(held, c.x);
    return;
  }
  // The character's index is the frame divided by 3, and keys go down only on the first of each
  // three updates. "Ab" presses shift and A at frame 0 and B at frame 3, and is done at frame 6.
  const int32_t at = frame / TYPE_UPDATES_PER_CHARACTER;
  done = size_t(at) == c.text.size();
  if (done || frame % TYPE_UPDATES_PER_CHARACTER != 0) return;
  int key = 0;
  bool shift = false;
  KeyForCharacter(c.text[size_t(at)], key, shift);
  // Shift goes down before the letter, as on a keyboard.
  if (shift) PressKey(held, input::VK_SHIFT);
  PressKey(held, key);
}

// The chord goes through the window's events, so the window's handling of
// the command runs between this update and the next.
int PlayScriptRunner::SendWindowCommand(const PlayCommand& c, bool& done) {
  if (frame == 0) {
    if (!gameApp.window) return Fail(PLAY_ELEMENT_MISSING, "the game has no window");
    inject::PushKeyPress(*gameApp.window, c.x, uint32_t(c.y));
  }
  // The chord is sent in the first update; the second passes without input, so the following
  // command starts after the window has handled it.
  done = frame == 2;
  return 0;
}

int PlayScriptRunner::Wait(const PlayCommand& c, bool& done) {
  if (c.op == PlayOp::WAIT_FRAMES) {
    done = frame == c.count;
    return 0;
  }
  // The condition is tested before the limit, so a wait met at its very last check still succeeds.
  // A limit of 320 gives 321 checks, at frames 0 to 320.
  done = c.op == PlayOp::WAIT_SCREEN ? currentScreen == c.count : gameState == c.count;
  if (!done && frame == c.limit)
    return Fail(PLAY_WAIT_TIMED_OUT, "the wait timed out after " + std::to_string(c.limit) +
                                         " updates (screen " + std::to_string(currentScreen) +
                                         ", state " + std::to_string(gameState) + ")");
  return 0;
}

// The keys only while the race runs: the countdown and the finish too.
int PlayScriptRunner::Fly(const PlayCommand& c, bool& done) {
  // "fly" ends once the player has a place from 1 to 17, at once if there is one already; "fly
  // for" looks only at the number of updates.
  done = c.op == PlayOp::FLY ? finalPlace >= 1 && finalPlace <= MAX_PLACE : frame == c.count;
  if (done) return 0;
  if (c.op == PlayOp::FLY && frame == c.limit)
    return Fail(PLAY_WAIT_TIMED_OUT,
                "the race was not finished after " + std::to_string(c.limit) + " updates");
  // Outside the race, or without a player's rider, the update passes with no keys but still
  // counts.
  if (gameState == STATE_RACE && !playerRiders.empty() && playerRiders[0])
    for (const int key : SteeringKeys(*playerRiders[0])) PressKey(held, key);
  return 0;
}

std::string DescribeScreen() {
  std::ostringstream out;
  out << "screen " << currentScreen << " state "
      << (gameState == STATE_RACE    ? "race"
          : gameState == STATE_MENUS ? "menus"
                                     : "other")
      << '\n';
  if (gameState == STATE_RACE) DescribeRace(out);
  // Elements are listed only in the menus; in the race the description ends after the race's own
  // lines.
  const MenuScreen* screen = gameState == STATE_MENUS ? menuScreens.Find(currentScreen) : nullptr;
  if (!screen) return out.str();
  int32_t box[4];
  for (const Widget* widget : ScreenWidgets(*screen)) {
    out << (widget->kind == WIDGET_PICTURE ? "picture" : "widget") << " \"" << widget->imageList
        << '"';
    WidgetBox(*widget, box);
    AppendBox(out, box);
    AppendColour(out, widget->currentColor.ToArgb());
    out << " visible " << int(widget->visible) << " image \"" << widget->currentImage << "\"\n";
  }
  for (const auto& label : screen->labels) {
    out << (label->onClick ? "button" : "label") << " \"" << label->text << '"';
    // Uses the box of the text as drawn, which can differ from the box that "cursor" aims at when
    // the text has changed.
    DrawnBox(*label, box);
    AppendBox(out, box);
    AppendColour(out, label->currentColor);
    out << " visible " << int(label->visible) << '\n';
  }
  for (const auto& edit : screen->editBoxes) out << "edit text \"" << edit->text << "\"\n";
  return out.str();
}

// Returns 0 both when no script is set and when one was installed; otherwise the caller gets the
// code to end with. The path must already have been filled in by ApplyEnvironment, and
// ReadScriptFile reports its own failures.
int StartPlayScriptFromEnvironment() {
  const DevControls& controls = DevControls::Get();
  if (controls.playScriptPath.empty()) return 0;
  std::string text;
  if (!ReadScriptFile("ZEPHRIN_SCRIPT", controls.playScriptPath, PLAY_SCRIPT_LIMIT, text))
    return PLAY_SCRIPT_BAD;
  std::vector<PlayCommand> commands;
  int32_t badLine = 0;
  std::string error;
  if (!ParsePlayScript(text, commands, badLine, error)) {
    std::fprintf(stderr, "ZEPHRIN_SCRIPT line %d: %s\n", badLine,
                 platform::ShownText(error).c_str());
    return PLAY_SCRIPT_BAD;
  }
  // Installed only after the whole script has parsed, so a bad one leaves no hook and no change to
  // the mouse input.
  installedRunner = std::make_unique<PlayScriptRunner>(std::move(commands));
  RunControls::Get().afterDraw = RunnerAfterDraw;
  input::scripted::DriveMouseAlone(true);
  return 0;
}

// The texts repeat numbers from this code, such as the default limits of 320 and 8000 and the 1000
// x 750 screen, and must change with them. Vertical bars are escaped because the texts become
// cells of a Markdown table.
std::span<const PlayCommandHelp> PlayCommandHelps() {
  // As the README's rows below ZEPHRIN_SCRIPT give them.
  static constexpr PlayCommandHelp HELPS[] = {
      {"`cursor X Y`, `cursor \"Text\"`, `cursor widget FILE [N]`",
       "the cursor moves (as the mouse moves it) to a point of the 1000 x 750 menu "
       "screen, to the text button of that text, or to the Nth element (1 by default) "
       "showing that image list, pictures left out; one update"},
      {"`click`", "the left button pressed in one update and released in the next"},
      {"`key KEY [N]`",
       "KEY held for N updates (1 by default): a decimal virtual-key code, or `ESC`, "
       "`ENTER`, `SHIFT`, `SPACE`, `BACK`, `LEFT`, `RIGHT`, `UP`, `DOWN`, `F1`, `F2`. "
       "A key going down is one press, whatever N: `key ESC 3` leaves a race once, in its "
       "first update"},
      {"`type \"Text\"`",
       "letters, digits and spaces, each key pressed and held one update (with `SHIFT` for "
       "capitals) and then two with none"},
      {"`drag DX [DY]`", "the knob under the cursor: press, motion, release, an update each"},
      {"`command F1\\|F2\\|ALT+ENTER\\|ALT+X\\|CTRL+O`",
       "that window command (the table above), its chord sent through the window's "
       "events as a real key press; it acts between this update and the next, and the "
       "line takes two updates"},
      {"`wait N`, `wait screen ID [T]`, `wait state menus\\|race [T]`",
       "N updates; or until that screen, or the menus or the race, is shown, at most T "
       "updates (320 by default). A new screen ignores its first update, and the cursor "
       "restarts at (480, 480) after each device reset"},
      {"`shot FILE.png`",
       "saves the next frame drawn there and describes the screen beside it in FILE.txt: "
       "each element's kind, text or image list, box in back-buffer pixels, colour, "
       "visibility and picture; in the race the track, laps, final place, the "
       "countdown's text and the radar's box"},
      {"`fly [T]`, `fly for N`",
       "the race flown by the race frame's steering routine, with its keys only, until "
       "the player has finished (at most T updates, 8000 by default), or for N updates"},
  };
  // The span returned outlives the call only because the array is static.
  return HELPS;
}
