/*
 * Drives a window with made-up events and checks which messages come out of the queue, which reach
 * its handler and what the input layer reports. A test pushes events at the window, pumps them
 * into messages, then looks at those or dispatches them; key presses and wheel steps are picked up
 * by the pump as well and read afterwards through the input calls. The queue, the scripted keys
 * and the waiting presses outlive a single test, so tests drain, release or drop them. The last
 * tests need no window and cover the message box, the scripted clock and the display modes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/emu/Input.h"
#include "platform/emu/gfx/System.h"
#include "platform/emu/win/MessageBox.h"
#include "platform/emu/win/Window.h"
#include "platform/testing/XServer.h"
#include "platform/win/SdlVideo.h"
#include "platform/win/X11Window.h"

using namespace platform;
using namespace platform::win;

namespace {

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::win::SetHeadless(true);
    window = Window::Create("window test", 64, 48, true);
    if (!window) GTEST_SKIP() << "no display (run under xvfb-run)";
    // Creating the window may itself queue messages; they are dropped so that a test sees only
    // what it caused.
    inject::DrainMessages();
  }
  // Runs before the window member is destroyed, so no queued message is left naming a window that
  // is gone.
  void TearDown() override { inject::DrainMessages(); }

  // Every message the pump delivers now.
  std::vector<Message> Pump() {
    // The true takes each message off the queue, which is what ends the loop; the messages are
    // returned undispatched.
    std::vector<Message> messages;
    Message m;
    while (PeekMessage(&m, true)) messages.push_back(m);
    return messages;
  }

  std::unique_ptr<Window> window;
};

TEST_F(WindowTest, AcceleratorChordsBecomeCommands) {
  struct Case {
    int key;
    uint32_t modifiers;
    uint32_t command;  // 0: no command
  };
  // The last four rows hold the chords to their exact modifiers: a missing Ctrl or Alt, a wrong
  // one or an extra Shift gives no command.
  const Case cases[] = {
      {'O', inject::MOD_CTRL, 40011},
      {input::VK_F1, 0, 40001},
      {input::VK_F2, 0, 40002},
      {input::VK_RETURN, inject::MOD_ALT, 40003},
      {'X', inject::MOD_ALT, 40006},
      {'O', 0, 0},
      {'X', inject::MOD_CTRL, 0},
      {input::VK_RETURN, 0, 0},
      {input::VK_F1, inject::MOD_SHIFT, 0},
  };
  for (const Case& c : cases) {
    inject::PushKeyPress(*window, c.key, c.modifiers);
    uint32_t command = 0;
    for (const Message& m : Pump()) {
      if (m.message == WM_COMMAND) command = LowWord(m.wParam);
    }
    EXPECT_EQ(command, c.command) << "key " << c.key << " with modifiers " << c.modifiers;
  }
}

TEST_F(WindowTest, WindowEventsBecomeShellMessages) {
  struct Case {
    inject::WindowEvent event;
    uint32_t message;
    uintptr_t wParam;
  };
  // FocusGained stands here twice because that one event must give both WM_ACTIVATE and
  // WM_SETCURSOR. Other messages may come along, since the loop only looks for the expected one.
  const Case cases[] = {
      {inject::WindowEvent::Close, WM_CLOSE, 0},
      {inject::WindowEvent::Minimize, WM_SIZE, SIZE_MINIMIZED},
      {inject::WindowEvent::Restore, WM_SIZE, SIZE_RESTORED},
      {inject::WindowEvent::FocusGained, WM_ACTIVATE, WA_ACTIVE},
      {inject::WindowEvent::FocusLost, WM_ACTIVATE, WA_INACTIVE},
      {inject::WindowEvent::Exposed, WM_PAINT, 0},
      {inject::WindowEvent::Maximize, WM_SIZE, SIZE_MAXIMIZED},
      {inject::WindowEvent::Enter, WM_SETCURSOR, 0},
      {inject::WindowEvent::FocusGained, WM_SETCURSOR, 0},
  };
  for (const Case& c : cases) {
    inject::DrainMessages();
    inject::PushWindowEvent(*window, c.event);
    bool seen = false;
    for (const Message& m : Pump()) {
      if (m.message == c.message && m.wParam == c.wParam) {
        seen = true;
        EXPECT_EQ(m.window, window.get());
      }
    }
    EXPECT_TRUE(seen) << "message " << c.message << " with wParam " << c.wParam;
  }
}

TEST_F(WindowTest, LosingTheFocusInAWindowIsAMenuLoopUntilItComesBack) {
  auto loopMessages = [&] {
    std::vector<uint32_t> got;
    for (const Message& m : Pump()) {
      if (m.message == WM_ENTERMENULOOP || m.message == WM_EXITMENULOOP) got.push_back(m.message);
    }
    return got;
  };
  inject::PushWindowEvent(*window, inject::WindowEvent::FocusLost);
  inject::PushWindowEvent(*window, inject::WindowEvent::FocusLost);
  EXPECT_EQ(loopMessages(), std::vector<uint32_t>{WM_ENTERMENULOOP})
      << "one loop, however many losses";
  inject::PushWindowEvent(*window, inject::WindowEvent::FocusGained);
  inject::PushWindowEvent(*window, inject::WindowEvent::FocusGained);
  EXPECT_EQ(loopMessages(), std::vector<uint32_t>{WM_EXITMENULOOP}) << "the loop ends once";

  // Going full screen ends the loop; in full screen a lost focus starts none.
  inject::PushWindowEvent(*window, inject::WindowEvent::FocusLost);
  EXPECT_EQ(loopMessages(), std::vector<uint32_t>{WM_ENTERMENULOOP});
  // Going full screen while the loop runs must end it, and the loss after that must add nothing:
  // the check below expects the exit message alone.
  window->SetFullscreen(true);
  inject::PushWindowEvent(*window, inject::WindowEvent::FocusLost);
  EXPECT_EQ(loopMessages(), std::vector<uint32_t>{WM_EXITMENULOOP});
  window->SetFullscreen(false);
}

// Full screen is given to a hidden window when it shows, as a window manager
// gives it; without one the window covers the screen itself, and leaving
// full screen gives it back its own size and place.
TEST_F(WindowTest, AHiddenWindowInFullScreenCoversTheXServerScreenOnceShown) {
  const gfx::Rect before = platform::testing::ScreenRectOf(*window);
  if (before.right == 0) GTEST_SKIP() << "no X server";
  const auto pump = [] { inject::DrainMessages(); };
  window->SetFullscreen(true);
  EXPECT_FALSE(window->CoversDisplay()) << "a hidden window keeps its size";
  window->Show();
  // The result of the wait is left aside here, because a timeout has two meanings: a window
  // manager may refuse full screen, which skips the test, while without one the window has to
  // cover the screen itself.
  platform::testing::WaitFor([&] { return window->CoversDisplay(); }, pump);
  bool managed = false;
  QueryX11WindowManager(win::SdlWindowOf(*window), &managed);
  if (managed && !window->CoversDisplay()) GTEST_SKIP() << "the window manager refuses";
  EXPECT_TRUE(window->CoversDisplay()) << "shown, the window covers the screen";
  window->SetFullscreen(false);
  const auto back = [&] {
    const gfx::Rect r = platform::testing::ScreenRectOf(*window);
    return r.right - r.left == before.right - before.left &&
           r.bottom - r.top == before.bottom - before.top;
  };
  EXPECT_TRUE(platform::testing::WaitFor(back, pump)) << "a window of its own size again";
  EXPECT_FALSE(window->CoversDisplay());
}

// What the server said of the client area is kept until an event or a call
// of the window's own may have changed it: a frame's many looks ask the
// server nothing, and a change made behind the window's back (as a window
// manager makes it) is seen once its notice has come.
TEST_F(WindowTest, TheClientAreaIsAskedOfTheServerOnlyOnceItMayHaveChanged) {
  const gfx::Rect before = platform::testing::ScreenRectOf(*window);
  if (before.right == 0) GTEST_SKIP() << "no X server";
  const auto pump = [] { inject::DrainMessages(); };
  pump();
  // This look fills what the window keeps before the requests are counted; without it the first
  // look in the loop could have to ask the server.
  window->GetClientRect();
  const uint64_t requests = platform::testing::XRequestsMade(*window);
  for (int frame = 0; frame < 4; ++frame) {
    uint32_t w = 0, h = 0;
    window->GetDrawableSize(&w, &h);
    window->GetClientRect();
    window->GetWindowRect();
    window->CoversDisplay();
    EXPECT_EQ(w, uint32_t(before.right - before.left));
    EXPECT_EQ(h, uint32_t(before.bottom - before.top));
  }
  EXPECT_EQ(platform::testing::XRequestsMade(*window), requests)
      << "looks at a window that stayed put asked the server";

  // The size is changed straight through the X11 window, not by a call on window, so what it keeps
  // is out of date until the server's notice is pumped.
  ASSERT_TRUE(
      PlaceX11ClientArea(win::SdlWindowOf(*window), before.left, before.top, 160, 120, false));
  const auto sized = [&] {
    uint32_t w = 0, h = 0;
    window->GetDrawableSize(&w, &h);
    const gfx::Rect r = window->GetClientRect();
    return w == 160 && h == 120 && r.right == 160 && r.bottom == 120;
  };
  EXPECT_TRUE(platform::testing::WaitFor(sized, pump)) << "the new size was never seen";
}

TEST_F(WindowTest, OneWaitingCursorMessageStandsForEveryMove) {
  for (int i = 0; i < 3; ++i) inject::PushMouseMotion(*window, 10 + i, 12);
  std::vector<Message> cursor;
  for (const Message& m : Pump()) {
    if (m.message == WM_SETCURSOR) cursor.push_back(m);
  }
  ASSERT_EQ(cursor.size(), 1u) << "one waiting cursor message stands for every move";
  // A cursor message carries two things in lParam: the hit-test result in the low word and the
  // mouse message that caused it in the high word.
  EXPECT_EQ(LowWord(static_cast<uintptr_t>(cursor[0].lParam)), HTCLIENT);
  EXPECT_EQ(HighWord(static_cast<uintptr_t>(cursor[0].lParam)), WM_MOUSEMOVE);
}

// The window manager has moved, sized, closed the window or opened its menu
// before the game hears of it: none of that becomes a message a handler
// could answer, and the keys that open a menu on Windows (a lone Alt, F10)
// open none.
TEST_F(WindowTest, TheWindowManagersOwnActsMakeNoSystemMessages) {
  std::vector<uint32_t> sent;
  window->SetMessageHandler([&](Window&, uint32_t message, uintptr_t, intptr_t) -> intptr_t {
    sent.push_back(message);
    return 0;
  });
  const auto systemMessages = [&] {
    std::vector<uint32_t> got;
    for (const Message& m : Pump()) DispatchMessage(m);
    // Looks at what the handler was given, not at what Pump returned, so a message sent straight
    // to the handler during the pump counts too. The list is then cleared for the next event.
    for (uint32_t message : sent) {
      if (message == WM_SYSCOMMAND || message == WM_NCHITTEST || message == WM_POWERBROADCAST)
        got.push_back(message);
    }
    sent.clear();
    return got;
  };
  using enum inject::WindowEvent;
  for (inject::WindowEvent event : {Close, Minimize, Maximize, Restore, FocusLost, FocusGained}) {
    inject::PushWindowEvent(*window, event);
    EXPECT_EQ(systemMessages(), std::vector<uint32_t>{}) << "window event " << int(event);
  }
  // VK_F1 + 9 is F10, as the function keys are numbered in a row: 0x70 + 9 = 0x79.
  for (int key : {input::VK_MENU, input::VK_F1 + 9}) {
    inject::PushKey(*window, true, key);
    inject::PushKey(*window, false, key);
    EXPECT_EQ(systemMessages(), std::vector<uint32_t>{}) << "key " << key;
  }
  inject::PushMouseButton(*window, 1, true, 5, 5);
  inject::PushMouseButton(*window, 1, false, 5, 5);
  EXPECT_EQ(systemMessages(), std::vector<uint32_t>{}) << "a click";
}

TEST_F(WindowTest, MouseButtonsAndWheelArrive) {
  input::Mouse mouse;
  mouse.Acquire();
  inject::PushMouseButton(*window, 1, true, 5, 7);
  inject::PushMouseButton(*window, 1, false, 5, 7);
  // Button 3 is let go without having been pressed: the release alone gives WM_RBUTTONUP and then
  // WM_CONTEXTMENU. The wheel adds no message to the list; it shows up only in the mouse state
  // read below.
  inject::PushMouseButton(*window, 3, false, 5, 7);
  inject::PushMouseWheel(*window, 2);
  std::vector<uint32_t> got;
  for (const Message& m : Pump()) got.push_back(m.message);
  const std::vector<uint32_t> expected = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONUP,
                                          WM_CONTEXTMENU};
  EXPECT_EQ(got, expected);
  input::scripted::MoveMouse(3, -4, 0);
  input::MouseState state{};
  ASSERT_TRUE(mouse.GetState(&state));
  EXPECT_EQ(state.x, 3);
  EXPECT_EQ(state.y, -4);
  EXPECT_EQ(state.z, 240) << "two wheel notches of 120";
  ASSERT_TRUE(mouse.GetState(&state));
  EXPECT_EQ(state.z, 0) << "motion is relative to the previous read";
}

TEST_F(WindowTest, SentAndPostedMessagesReachTheHandler) {
  std::vector<uint32_t> handled;
  window->SetMessageHandler([&](Window&, uint32_t message, uintptr_t, intptr_t) -> intptr_t {
    handled.push_back(message);
    return 7;
  });
  // SendMessage calls the handler at once and returns its 7, while the posted message and the quit
  // wait in the queue. That is why WM_CLOSE is first in handled, and why WM_QUIT, which is never
  // dispatched, is not in it.
  EXPECT_EQ(window->SendMessage(WM_CLOSE), 7);
  window->PostMessage(WM_COMMAND, 40001, 0);
  PostQuitMessage(3);
  Message m;
  ASSERT_TRUE(GetMessage(&m));
  EXPECT_EQ(DispatchMessage(m), 7);
  EXPECT_FALSE(GetMessage(&m)) << "WM_QUIT ends the loop";
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_EQ(handled, (std::vector<uint32_t>{WM_CLOSE, WM_COMMAND}));
}

TEST_F(WindowTest, ScriptedKeysAreDown) {
  EXPECT_FALSE(input::IsKeyDown(input::VK_LEFT));
  input::scripted::HoldKey(input::VK_LEFT, true);
  EXPECT_TRUE(input::IsKeyDown(input::VK_LEFT));
  input::scripted::ReleaseKeys();
  EXPECT_FALSE(input::IsKeyDown(input::VK_LEFT));
}

TEST_F(WindowTest, EveryKeyPressWaitsForTextEntryWithItsShiftUntilTheUpdateEnds) {
  input::DropKeyPresses();
  inject::PushKeyPress(*window, 'A', inject::MOD_SHIFT);
  inject::PushKeyPress(*window, 'N', 0);
  inject::PushKeyPress(*window, 'N', 0);
  inject::PushKeyPress(*window, input::VK_F2, 0);
  Pump();
  std::vector<std::pair<int, bool>> got;
  input::KeyPress press{};
  while (input::TakeKeyPress(&press)) got.emplace_back(press.virtualKey, press.shift);
  const std::vector<std::pair<int, bool>> expected = {
      {'A', true}, {'N', false}, {'N', false}, {input::VK_F2, false}};
  EXPECT_EQ(got, expected) << "each press once, in order, however short";

  inject::PushKeyPress(*window, 'B', 0);
  Pump();
  input::DropKeyPresses();
  EXPECT_FALSE(input::TakeKeyPress(&press)) << "a press not taken in its update is dropped";

  // Scripted keys need no pump: going down puts them among the presses directly. Shift is a press
  // of its own, and it is still held when C goes down, which gives C its shift.
  input::scripted::HoldKey(input::VK_SHIFT, true);
  input::scripted::HoldKey('C', true);
  ASSERT_TRUE(input::TakeKeyPress(&press));
  EXPECT_EQ(press.virtualKey, input::VK_SHIFT);
  ASSERT_TRUE(input::TakeKeyPress(&press));
  EXPECT_EQ(press.virtualKey, 'C') << "a scripted key going down is a press";
  EXPECT_TRUE(press.shift);
  // No update ends between the release and the new hold, so C never counts as having been up. The
  // next test drops the presses in between for ESC and gets a new press.
  input::scripted::HoldKey('C', false);
  input::scripted::HoldKey('C', true);
  EXPECT_FALSE(input::TakeKeyPress(&press)) << "let go and held again unseen: no new press";
  input::scripted::ReleaseKeys();
}

// ESC acts once for each press: its going down is taken alone, however short
// the press, and the system's repeats while it is held are none.
TEST_F(WindowTest, AKeyDownIsTakenAloneOncePerPressAndTheOtherPressesWait) {
  input::DropKeyPresses();
  // A, ESC, a repeat of ESC, then B: taking ESC removes only its first press, and the repeat stays
  // in its place between A and B for text entry, marked as a repeat.
  inject::PushKey(*window, true, 'A');
  inject::PushKey(*window, true, input::VK_ESCAPE);
  inject::PushKey(*window, true, input::VK_ESCAPE, true);
  inject::PushKey(*window, false, input::VK_ESCAPE);
  inject::PushKey(*window, true, 'B');
  Pump();
  EXPECT_TRUE(input::TakeKeyDown(input::VK_ESCAPE)) << "a press let go before the update";
  EXPECT_FALSE(input::TakeKeyDown(input::VK_ESCAPE)) << "the system's repeat is no new press";
  std::vector<std::pair<int, bool>> left;
  input::KeyPress press{};
  while (input::TakeKeyPress(&press)) left.emplace_back(press.virtualKey, press.repeat);
  const std::vector<std::pair<int, bool>> expected = {
      {'A', false}, {input::VK_ESCAPE, true}, {'B', false}};
  EXPECT_EQ(left, expected) << "text entry still gets the rest, in order";

  // Both taps are over before anything is read, so presses are counted one by one; looking at
  // whether ESC is down now would find none.
  for (int tap = 0; tap < 2; ++tap) {
    inject::PushKey(*window, true, input::VK_ESCAPE);
    inject::PushKey(*window, false, input::VK_ESCAPE);
  }
  Pump();
  EXPECT_TRUE(input::TakeKeyDown(input::VK_ESCAPE));
  EXPECT_TRUE(input::TakeKeyDown(input::VK_ESCAPE)) << "two taps before one update";
  EXPECT_FALSE(input::TakeKeyDown(input::VK_ESCAPE));

  input::scripted::HoldKey(input::VK_ESCAPE, true);
  EXPECT_TRUE(input::TakeKeyDown(input::VK_ESCAPE));
  // The drop stands for the end of an update. ESC is still held, and a key merely held on does not
  // become a press again in the next.
  input::DropKeyPresses();
  EXPECT_FALSE(input::TakeKeyDown(input::VK_ESCAPE)) << "a scripted key held on";
  input::scripted::HoldKey(input::VK_ESCAPE, false);
  input::DropKeyPresses();
  input::scripted::HoldKey(input::VK_ESCAPE, true);
  EXPECT_TRUE(input::TakeKeyDown(input::VK_ESCAPE)) << "let go for an update and held again";
  input::scripted::ReleaseKeys();
}

TEST(MessageBoxTest, HeadlessBoxWritesToStderrWithoutBlocking) {
  // No fixture sets the flag here; with it the box writes title and text to stderr and returns
  // instead of waiting for an answer.
  platform::win::SetHeadless(true);
  ::testing::internal::CaptureStderr();
  ShowMessageBox("Zephrin", "Could not reset the Direct3D device.", MB_ICONERROR);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Zephrin: Could not reset the Direct3D device."), std::string::npos) << err;
  EXPECT_TRUE(IsHeadless());
}

TEST(ClockTest, ScriptedCounterAndCalendar) {
  clock::SetScriptedTime(2.0);
  const int64_t start = clock::CounterNow();
  // 0.0625 is 1/16, which a double holds exactly, so the elapsed time can be compared for
  // equality; with a step such as 0.1 rounding could spoil the check.
  clock::AdvanceScriptedTime(0.0625);
  const double elapsed = static_cast<double>(clock::CounterNow() - start) /
                         static_cast<double>(clock::CounterFrequency());
  EXPECT_EQ(elapsed, 0.0625);
  clock::SetScriptedCalendar(951091200);
  EXPECT_EQ(clock::CalendarSeconds(), 951091200);
  clock::ClearScripted();
  // With the script cleared the machine's own clock answers, and that is past the scripted second.
  // The counter is checked with >= since two reads may fall on one tick.
  EXPECT_GT(clock::CalendarSeconds(), 951091200);
  const int64_t a = clock::CounterNow();
  EXPECT_GE(clock::CounterNow(), a);
}

TEST(SystemTest, RealDisplayOffersTheGamesModesInBothDepths) {
  std::unique_ptr<gfx::System> system = gfx::System::Create();
  if (!system) GTEST_SKIP() << "no display (run under xvfb-run)";
  gfx::DisplayMode desktop{};
  ASSERT_EQ(system->GetAdapterDisplayMode(0, &desktop), S_OK);
  EXPECT_EQ(desktop.format, gfx::FMT_X8R8G8B8);
  // Each width must be listed in both the 16-bit and the 32-bit format, the desktop's own width
  // too. Height and refresh rate are not compared.
  for (uint32_t w : {640u, 800u, 1024u, desktop.width}) {
    for (gfx::Format f : {gfx::FMT_R5G6B5, gfx::FMT_X8R8G8B8}) {
      bool found = false;
      for (uint32_t i = 0; i < system->GetAdapterModeCount(0); ++i) {
        gfx::DisplayMode m{};
        ASSERT_EQ(system->EnumAdapterModes(0, i, &m), S_OK);
        found |= m.width == w && m.format == f;
      }
      EXPECT_TRUE(found) << "mode " << w << " wide in format " << f;
    }
  }
  EXPECT_EQ(system->CheckDeviceType(0, gfx::DEVTYPE_HAL, desktop.format, desktop.format, true),
            S_OK);
  EXPECT_EQ(system->CheckDeviceType(0, gfx::DEVTYPE_REF, desktop.format, desktop.format, false),
            D3DERR_NOTAVAILABLE);
  gfx::Caps caps{};
  ASSERT_EQ(system->GetDeviceCaps(0, gfx::DEVTYPE_HAL, &caps), S_OK);
  EXPECT_TRUE(caps.caps2 & gfx::CAPS2_CANRENDERWINDOWED);
  EXPECT_EQ(system->CheckDeviceFormat(0, gfx::DEVTYPE_HAL, desktop.format, gfx::USAGE_DEPTHSTENCIL,
                                      gfx::RTYPE_SURFACE, gfx::FMT_D16),
            S_OK);
  EXPECT_EQ(system->CheckDeviceFormat(0, gfx::DEVTYPE_HAL, desktop.format, gfx::USAGE_DEPTHSTENCIL,
                                      gfx::RTYPE_SURFACE, gfx::FMT_D32),
            D3DERR_NOTAVAILABLE);
}

TEST(SystemTest, ScriptedDisplayIsReportedAsGiven) {
  gfx::TestDisplay display;
  // A width of 639 would hardly come from a real display, so finding it shows the given list is
  // used. Two modes have the indexes 0 and 1, which makes 2 the first one refused.
  display.modes = {{640, 400, 60, gfx::FMT_R5G6B5}, {639, 400, 60, gfx::FMT_R5G6B5}};
  std::unique_ptr<gfx::System> system = gfx::System::CreateForTesting(display);
  ASSERT_EQ(system->GetAdapterModeCount(0), 2u);
  gfx::DisplayMode m{};
  ASSERT_EQ(system->EnumAdapterModes(0, 1, &m), S_OK);
  EXPECT_EQ(m.width, 639u);
  EXPECT_EQ(system->EnumAdapterModes(0, 2, &m), D3DERR_INVALIDCALL);
  gfx::AdapterIdentifier id{};
  ASSERT_EQ(system->GetAdapterIdentifier(0, 0, &id), S_OK);
  EXPECT_STREQ(id.description, "Test adapter");
}

}  // namespace
