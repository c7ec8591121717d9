#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/Process.h"
#include "platform/Screenshot.h"
#include "platform/emu/Input.h"
#include "platform/emu/win/Window.h"
#include "platform/testing/StubProgram.h"
#include "platform/ui/DrawnDialog.h"
#include "shell/AppShell.h"
#include "shell/DeviceDialog.h"
#include "shell/tests/ShellTestSupport.h"

namespace win = platform::win;
using Hooks = std::vector<std::string>;

namespace {

class AppShellTest : public testing::Test {
 protected:
  void SetUp() override {
    StartScriptedClock(100.0);
    if (!platform::gfx::System::Create()) GTEST_SKIP() << "no display to draw on";
    ASSERT_EQ(app.Create(), platform::S_OK);
    app.device->SetFramePacing(false);
    ASSERT_EQ(app.TakeHooks(), (Hooks{"created", "reset windowed"}));
  }
  void TearDown() override { platform::clock::ClearScripted(); }

  void Advance(double seconds) { platform::clock::AdvanceScriptedTime(seconds); }

  RecordingShell app;
};

TEST_F(AppShellTest, FrameWithoutElapsedTimeDrawsAndPresentsNothing) {
  // The device's own count: nothing may reach the window, by any path.
  const uint64_t presented = app.device->PresentCount();
  EXPECT_EQ(app.DrawFrame(), platform::S_OK);
  EXPECT_EQ(app.updates, 0);
  EXPECT_EQ(app.draws, 0);
  EXPECT_EQ(app.device->PresentCount(), presented)
      << "a frame of zero elapsed time must not present";

  Advance(0.0625);
  EXPECT_EQ(app.DrawFrame(), platform::S_OK);
  EXPECT_EQ(app.updates, 1);
  EXPECT_EQ(app.draws, 1);
  EXPECT_EQ(app.device->PresentCount(), presented + 1);
  EXPECT_EQ(app.elapsedTime, 0.0625f);
}

TEST_F(AppShellTest, LostDeviceSkipsFramesAndIsResetOnceWhenItCanBe) {
  int presented = FramesPresented();
  app.device->SimulateLoss();
  Advance(0.25);
  EXPECT_EQ(app.DrawFrame(), platform::S_OK);
  EXPECT_EQ(app.TakeHooks(), Hooks{}) << "a lost device only skips the frame";

  Advance(0.25);
  EXPECT_EQ(app.DrawFrame(), platform::S_OK);
  EXPECT_EQ(app.TakeHooks(), (Hooks{"lost", "reset windowed"}));
  EXPECT_EQ(app.updates + app.draws, 0) << "the frame of the reset draws nothing";
  EXPECT_EQ(FramesPresented(), presented);

  Advance(0.25);
  EXPECT_EQ(app.DrawFrame(), platform::S_OK);
  EXPECT_EQ(app.TakeHooks(), Hooks{});
  EXPECT_EQ(app.draws, 1);
  EXPECT_EQ(FramesPresented(), presented + 1);
}

TEST_F(AppShellTest, NestedPausesKeepPausedTimeOutOfTheApplicationTime) {
  Advance(0.5);
  ASSERT_EQ(app.DrawFrame(), platform::S_OK);
  float before = app.appTime;

  app.SetPaused(true);
  app.SetPaused(true);
  Advance(1.0);
  app.SetPaused(false);
  EXPECT_FALSE(app.ready) << "one un-pause of two pauses still pauses";
  Advance(1.0);
  app.SetPaused(false);
  EXPECT_TRUE(app.ready);

  Advance(0.25);
  ASSERT_EQ(app.DrawFrame(), platform::S_OK);
  EXPECT_EQ(app.elapsedTime, 0.25f) << "paused time must not reach the frame time";
  EXPECT_EQ(app.appTime, before + 0.25f) << "paused time must not reach the application time";
}

TEST_F(AppShellTest, UnpairedUnpauseCannotKeepTheShellPaused) {
  app.SetPaused(false);
  EXPECT_EQ(pauseCount, 0);
  EXPECT_TRUE(app.ready);
  app.SetPaused(true);
  EXPECT_FALSE(app.ready);
  app.SetPaused(false);
  EXPECT_TRUE(app.ready) << "a pause after a stray un-pause must end with its own un-pause";
}

TEST_F(AppShellTest, SwitchingToFullScreenResetsTheDeviceInTheChosenMode) {
  ASSERT_EQ(app.SwitchFullscreen(), platform::S_OK);
  EXPECT_EQ(app.TakeHooks(), (Hooks{"lost", "reset fullscreen"}));
  EXPECT_FALSE(app.windowed);
  EXPECT_TRUE(app.ready);
  const AdapterRecord& adapter = app.adapters[app.currentAdapter];
  const DeviceRecord& device = adapter.devices[adapter.currentDevice];
  EXPECT_EQ(app.backBufferDesc.width, device.modes[device.currentMode].width);
  EXPECT_EQ(app.backBufferDesc.height, device.modes[device.currentMode].height);

  ASSERT_EQ(app.SwitchFullscreen(), platform::S_OK);
  EXPECT_EQ(app.TakeHooks(), (Hooks{"lost", "reset windowed"}));
  EXPECT_TRUE(app.windowed);
}

TEST_F(AppShellTest, ResizingTheWindowResetsTheDeviceToTheNewClientSize) {
  ASSERT_TRUE(app.windowed);
  const platform::gfx::Rect before = app.window->GetClientRect();
  // The window manager's resize, as the pump reports it.
  win::inject::ResizeClientArea(*app.window, before.right + 40, before.bottom + 20);
  bool done = false;
  for (int i = 0; i < 200 && !done; ++i) {
    win::Message m;
    while (win::PeekMessage(&m, true)) {
      // Only the size move: the focus may come and go on a shared display.
      if (m.message != win::WM_ENTERSIZEMOVE && m.message != win::WM_SIZE &&
          m.message != win::WM_EXITSIZEMOVE) {
        continue;
      }
      app.HandleMessage(m.window, m.message, m.wParam, m.lParam);
      done |= m.message == win::WM_EXITSIZEMOVE;
    }
    if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(done) << "no end of the size move arrived";
  EXPECT_EQ(app.TakeHooks(), (Hooks{"lost", "reset windowed"}));
  EXPECT_EQ(app.backBufferDesc.width, static_cast<uint32_t>(before.right + 40));
  EXPECT_EQ(app.backBufferDesc.height, static_cast<uint32_t>(before.bottom + 20));
  EXPECT_EQ(app.device->GetPresentParams().backBufferWidth, app.backBufferDesc.width);
  EXPECT_TRUE(app.ready);

  // A size move that keeps the client size resets nothing.
  app.HandleMessage(app.window.get(), win::WM_ENTERSIZEMOVE, 0, 0);
  app.HandleMessage(app.window.get(), win::WM_EXITSIZEMOVE, 0, 0);
  EXPECT_EQ(app.TakeHooks(), Hooks{});
}

TEST_F(AppShellTest, CancelledDeviceChoiceLeavesTheShellRunning) {
  // OK without a change counts as cancelled.
  for (const char* answer : {"Cancel", "OK", "1018 1016 OK"}) {
    DeviceDialogAnswers() = answer;
    const platform::gfx::Device* before = app.device.get();
    app.HandleMessage(app.window.get(), win::WM_COMMAND, win::CMD_CHANGE_DEVICE, 0);
    EXPECT_TRUE(app.ready) << answer << ": the pause around the device choice must end";
    EXPECT_EQ(pauseCount, 0);
    EXPECT_EQ(app.TakeHooks(), Hooks{}) << answer << ": a cancelled choice keeps the device";
    EXPECT_EQ(app.device.get(), before) << answer;
  }
  DeviceDialogAnswers().reset();
}

TEST_F(AppShellTest, ChosenDeviceIsCreatedAnewInTheChosenMode) {
  const AdapterRecord& adapter = app.adapters[app.currentAdapter];
  const DeviceRecord& record = adapter.devices[adapter.currentDevice];
  ASSERT_GE(record.modes.size(), 2u);
  const uint32_t mode = record.currentMode == 0 ? 1 : 0;
  DeviceDialogAnswers() = ("1018 1003=" + std::to_string(mode) + " OK");
  app.HandleMessage(app.window.get(), win::WM_COMMAND, win::CMD_CHANGE_DEVICE, 0);
  DeviceDialogAnswers().reset();
  EXPECT_EQ(app.TakeHooks(), (Hooks{"lost", "destroyed", "created", "reset fullscreen"}));
  EXPECT_FALSE(app.windowed);
  EXPECT_TRUE(app.ready);
  EXPECT_EQ(app.backBufferDesc.width, record.modes[mode].width);
  EXPECT_EQ(app.backBufferDesc.height, record.modes[mode].height);

  // From full screen the dialog comes up over a window first; the choice of
  // a window then re-creates the device there.
  DeviceDialogAnswers() = "1016 OK";
  EXPECT_EQ(app.ChooseDevice(), platform::S_OK);
  DeviceDialogAnswers().reset();
  EXPECT_EQ(app.TakeHooks(), (Hooks{"lost", "reset windowed"}))
      << "the window it switched to is already the choice: OK changed nothing";
  EXPECT_TRUE(app.windowed);
}

// The "Select Device" dialog drawn over the shell's device: the window's
// choice leaves the mode list greyed (its field in the dialog's face colour)
// while the adapter's list is white; Esc cancels.
TEST_F(AppShellTest, SelectDeviceIsDrawnWithTheModeListGreyedInAWindow) {
  ASSERT_TRUE(app.windowed);
  namespace ui = platform::ui;
  ui::Dialog dialog(SelectDeviceDialog(), DeviceDialogProc, reinterpret_cast<intptr_t>(&app));
  dialog.Send(ui::WM_INITDIALOG, 0, dialog.Param());
  std::vector<uint8_t> shown;
  uint32_t width = 0, height = 0;
  app.device->SetPresentObserver(
      [&](platform::gfx::Device& device) { device.ReadBackBuffer(&shown, &width, &height); });
  {
    auto drawn = ui::DrawnDialog::Create(dialog, *app.device);
    ASSERT_NE(drawn, nullptr);
    drawn->HandleWaitingEvents();
    ASSERT_FALSE(shown.empty());
    platform::WritePng("select_device.png", width, height, shown);
    auto fieldOf = [&](uint32_t id) {
      size_t at = 0;
      while (SelectDeviceDialog().controls[at].id != id) ++at;
      const platform::gfx::Rect box = drawn->ControlBox(at);
      // The field's edge, beside the lit selection of the list with the focus.
      const uint8_t* p = &shown[(size_t(box.top + 2) * width + size_t(box.left + 2)) * 3];
      return (p[0] << 16) | (p[1] << 8) | p[2];
    };
    EXPECT_EQ(fieldOf(IDC_FULLSCREENMODES_COMBO), 0xD4D0C8) << "greyed";
    EXPECT_EQ(fieldOf(IDC_ADAPTER_COMBO), 0xFFFFFF);
    win::inject::PushKeyPress(*app.window, platform::input::VK_ESCAPE, 0);
    drawn->Run();
  }
  app.device->SetPresentObserver(nullptr);
  EXPECT_EQ(dialog.Result(), ui::IDCANCEL);
  EXPECT_EQ(app.TakeHooks(), Hooks{});
}

TEST_F(AppShellTest, DeviceChoiceFailuresAreMustExitErrors) {
  struct Case {
    const char* name;
    std::function<void(RecordingShell&, std::unique_ptr<platform::gfx::Texture>&)> arrange;
    Hooks hooks;
  };
  const Case cases[] = {
      {"full screen cannot give way to a window for the dialog",
       [](RecordingShell& shell, std::unique_ptr<platform::gfx::Texture>&) {
         ASSERT_EQ(shell.SwitchFullscreen(), platform::S_OK);
         shell.TakeHooks();
         for (AdapterRecord& adapter : shell.adapters)
           for (DeviceRecord& device : adapter.devices) device.canDoWindowed = false;
       },
       {"lost", "destroyed", "shutdown"}},
      {"a resource outlives the device",
       [](RecordingShell& shell, std::unique_ptr<platform::gfx::Texture>& kept) {
         ASSERT_EQ(shell.device->CreateTexture(4, 4, 1, 0, platform::gfx::FMT_A8R8G8B8, 1, &kept),
                   platform::S_OK);
       },
       {"lost", "destroyed", "shutdown"}},
      {"the new device cannot be reset",
       [](RecordingShell& shell, std::unique_ptr<platform::gfx::Texture>&) {
         shell.onReset = [] { return platform::E_FAIL; };
       },
       {"lost", "destroyed", "created", "reset fullscreen", "lost", "destroyed", "shutdown"}},
  };
  for (const Case& c : cases) {
    RecordingShell shell;
    ASSERT_EQ(shell.Create(), platform::S_OK) << c.name;
    shell.TakeHooks();
    std::unique_ptr<platform::gfx::Texture> kept;
    c.arrange(shell, kept);
    DeviceDialogAnswers() = "1018 OK";
    testing::internal::CaptureStderr();
    shell.HandleMessage(shell.window.get(), win::WM_COMMAND, win::CMD_CHANGE_DEVICE, 0);
    testing::internal::GetCapturedStderr();
    DeviceDialogAnswers().reset();
    EXPECT_TRUE(platform::Failed(shell.exitError)) << c.name;
    EXPECT_EQ(shell.TakeHooks(), c.hooks) << c.name;
    EXPECT_EQ(shell.device, nullptr) << c.name;
    EXPECT_FALSE(shell.ready) << c.name << ": a failed choice must not un-pause";
    pauseCount = 0;
  }
}

TEST_F(AppShellTest, AltXClosesTheWindowAndTheLoopEndsWithZero) {
  app.window->PostMessage(win::WM_COMMAND, win::CMD_EXIT);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.TakeHooks(), (Hooks{"lost", "destroyed", "shutdown"}));
  EXPECT_EQ(app.device, nullptr);
  EXPECT_EQ(app.window, nullptr);
  EXPECT_FALSE(app.active);
}

// The browser's opener that publishing starts ends at once: the loop collects
// it, so no defunct process stays behind while the game runs on.
TEST_F(AppShellTest, TheLoopCollectsAProgramThatEndedWithoutAnotherStart) {
  using platform::testing::DefunctChildren;
  ASSERT_TRUE(platform::testing::WaitUntil([] {
    platform::CollectEndedPrograms();  // what earlier tests started
    return DefunctChildren() == 0;
  })) << platform::testing::DescribeChildren();
  ASSERT_TRUE(platform::StartProgram("/bin/true", {}));
  ASSERT_TRUE(platform::testing::WaitForDefunctChildren(1))
      << "the program never ended; " << platform::testing::DescribeChildren();
  app.window->PostMessage(win::WM_COMMAND, win::CMD_EXIT);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(DefunctChildren(), 0) << "the ended program is left defunct";
}

TEST_F(AppShellTest, MustExitErrorInsideAResetStopsEveryCaller) {
  app.onReset = [this] { return app.ShowError(platform::E_FAIL, ERROR_MUST_EXIT); };
  app.device->SimulateLoss();
  Advance(0.25);
  app.DrawFrame();
  Advance(0.25);
  EXPECT_LT(app.DrawFrame(), 0) << "the frame that hit the error must fail";
  EXPECT_EQ(app.TakeHooks(), (Hooks{"lost", "reset windowed", "lost", "destroyed", "shutdown"}));
  EXPECT_EQ(app.device, nullptr);
  EXPECT_FALSE(app.active);
  EXPECT_FALSE(app.ready);

  // Nothing else may touch the device that is gone.
  EXPECT_LT(app.SwitchFullscreen(), 0);
  EXPECT_EQ(app.TakeHooks(), Hooks{});
}

TEST(AppShellMessageTest, WindowMessagesFollowTheWindowState) {
  AppShell app;
  app.HandleMessage(nullptr, win::WM_SIZE, win::SIZE_MINIMIZED, 0);
  EXPECT_FALSE(app.active) << "a minimised window draws nothing";
  app.HandleMessage(nullptr, win::WM_SIZE, win::SIZE_RESTORED, 0);
  EXPECT_TRUE(app.active);
  app.HandleMessage(nullptr, win::WM_SIZE, win::SIZE_MAXHIDE, 0);
  EXPECT_FALSE(app.active);

  app.windowed = false;
  EXPECT_EQ(app.HandleMessage(nullptr, win::WM_NCHITTEST, 0, 0), win::HTCLIENT);
  EXPECT_EQ(app.HandleMessage(nullptr, win::WM_SYSCOMMAND, win::SC_MOVE, 0), 1)
      << "full screen swallows moves";
  EXPECT_EQ(app.HandleMessage(nullptr, win::WM_SYSCOMMAND, win::SC_MONITORPOWER, 2), 1);
  app.windowed = true;
  EXPECT_EQ(app.HandleMessage(nullptr, win::WM_NCHITTEST, 0, 0), 0);
  EXPECT_EQ(app.HandleMessage(nullptr, win::WM_SYSCOMMAND, win::SC_MOVE, 0), 0);
}

// An application made and ended while another lives leaves the window's
// messages to that one.
TEST(AppShellMessageTest, AnApplicationEndedGivesTheMessagesBackToTheOneBefore) {
  AppShell* const before = shellApp;
  {
    AppShell outer;
    {
      AppShell inner;
      EXPECT_EQ(shellApp, &inner);
    }
    EXPECT_EQ(shellApp, &outer);
  }
  EXPECT_EQ(shellApp, before);
}

TEST(AppShellStartTest, MustExitErrorDuringStartFailsTheStart) {
  StartScriptedClock(200.0);
  if (!platform::gfx::System::Create()) GTEST_SKIP() << "no display to draw on";
  RecordingShell app;
  // The game's reset hook switches to full screen; here the reset of that
  // switch meets a must-exit error, which closes the window under the start.
  int resets = 0;
  app.onReset = [&app, &resets] {
    if (++resets == 2) app.ShowError(SHELL_ERR_RESET_FAILED, ERROR_MUST_EXIT);
    if (app.windowed) app.SwitchFullscreen();
    return platform::S_OK;
  };
  EXPECT_LT(app.Create(), 0) << "a start that hit a must-exit error must fail";
  EXPECT_EQ(app.hooks, (Hooks{"created", "reset windowed", "lost", "reset fullscreen", "lost",
                              "destroyed", "shutdown"}));
  EXPECT_FALSE(app.active);
  EXPECT_FALSE(app.ready);
  EXPECT_EQ(app.window, nullptr);
  platform::clock::ClearScripted();
}

}  // namespace
