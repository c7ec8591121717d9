/*
 * Runs a fixed series of machine checks and starts the game only when they reach LEVEL_GAME. The
 * probe takes its resources through a holder on its own stack, which notes each success, so an
 * early return gives back just what was taken. Input and window are released midway, as soon as
 * their checks are done, while the video stays up to the end. LauncherMain turns the level into
 * either a message box or a started process.
 */
#include "launcher/Launcher.h"

#include <string>

#include "platform/Process.h"
#include "platform/emu/win/MessageBox.h"

namespace launcher {

namespace {

// What the probe holds, given back in the reverse order of taking whatever
// way the probe ends: the window's context before the window, every object
// before the video that made it.
class ProbeHoldings {
 public:
  explicit ProbeHoldings(platform::MachineChecks& checks) : checks_(checks) {}
  // StopInput and CloseWindow clear their flags, so running them again here after an early release
  // does nothing.
  ~ProbeHoldings() {
    StopInput();
    CloseWindow();
    if (font_) checks_.CloseFontFace();
    if (video_) checks_.StopVideo();
  }
  ProbeHoldings(const ProbeHoldings&) = delete;
  ProbeHoldings& operator=(const ProbeHoldings&) = delete;

  // The assignment stores the answer and returns it: a failed take leaves its flag false and is
  // never given back.
  bool StartVideo() { return video_ = checks_.StartVideo(); }
  bool OpenWindow() { return window_ = checks_.OpenWindow(); }
  bool StartInput() { return input_ = checks_.StartInput(); }
  bool OpenGlContext() { return context_ = checks_.OpenGlContext(); }
  bool OpenFontFace() { return font_ = checks_.OpenFontFace(); }

  void StopInput() {
    if (input_) checks_.StopInput();
    input_ = false;
  }
  void CloseWindow() {
    if (context_) checks_.CloseGlContext();
    if (window_) checks_.CloseWindow();
    context_ = window_ = false;
  }

 private:
  platform::MachineChecks& checks_;
  bool video_ = false, window_ = false, input_ = false, context_ = false, font_ = false;
};

}  // namespace

uint32_t ProbeDirectXVersion(platform::MachineChecks& checks) {
  // Stands before the first check, so its destructor runs on each return below.
  ProbeHoldings held(checks);
  // Ends the probe at a failed check.
  const auto fail = [](uint32_t value, const char* text) {
    if (text) platform::DebugOutput(text);
    return value;
  };

  if (!held.StartVideo()) return fail(0, nullptr);
  if (!checks.HasDisplay()) return fail(0, "Couldn't LoadLibrary DDraw\r\n");
  if (!held.OpenWindow()) return fail(0, "Couldn't create DDraw\r\n");
  if (!checks.ReadDisplayMode()) return fail(0x100, "Couldn't QI DDraw2\r\n");
  if (!held.StartInput()) return fail(0x200, "Couldn't LoadLibrary DInput\r\n");
  if (!checks.ReadInputState()) return fail(0x200, "Couldn't GetProcAddress DInputCreate\r\n");
  held.StopInput();
  // The values don't climb steadily: a failure here answers 0 although the input checks before it
  // had already passed 0x200.
  if (!held.OpenGlContext()) return fail(0, "Couldn't Set coop level\r\n");
  if (!checks.StartGlContext()) return fail(0, "Couldn't CreateSurface\r\n");
  if (!checks.HasFrameBufferObjects()) return fail(0x300, nullptr);
  if (!checks.HasTextureCombiners()) return fail(0x500, nullptr);
  // The sound, texture format and font checks run with only the video still held.
  held.CloseWindow();
  if (!checks.AnswersSound()) return fail(0x600, "Couldn't create CLSID_DirectMusic\r\n");
  if (!checks.MakesTextureFormats()) return fail(0x601, nullptr);
  if (!held.OpenFontFace()) return fail(0x700, nullptr);
  return LEVEL_GAME;
}

// Only the parent of `ownExecutable` is used: "/a/launcher" gives "/a/zephrin". A bare "launcher"
// has an empty parent and would give a relative path, so callers pass an absolute one.
int LauncherMain(platform::MachineChecks& checks, const std::filesystem::path& ownExecutable) {
  if (ProbeDirectXVersion(checks) != LEVEL_GAME) {
    platform::win::ShowMessageBox(
        "DirectX Version:", "You need DirectX 8.0 installed in order to run this program",
        platform::win::MB_ICONINFORMATION);
    return 0;
  }
  // The game beside the launcher, never whatever the working directory or
  // the search path holds under that name.
  const std::filesystem::path game = ownExecutable.parent_path() / "zephrin";
  std::string error;
  if (!platform::StartProgram(game.string(), {}, &error)) {
    platform::win::ShowMessageBox("Zephrin", "The game could not be started.\n" + error,
                                  platform::win::MB_ICONERROR);
    return 1;
  }
  return 0;
}

}  // namespace launcher
