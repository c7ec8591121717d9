/*
 * Runs a windowed or full-screen Direct3D application: Create finds the devices, makes the window
 * and starts a device, and Run then handles messages and draws frames until a quit message. A
 * derived class supplies the content through hooks, called in the order created, reset, then lost
 * and destroyed, with shutdown at the end. Two flags steer the loop: active tells whether frames
 * are polled for, and ready whether the device may be drawn with. A must-exit error is kept in
 * exitError; Guarded steps then refuse to start, and the window closes through the same WM_CLOSE
 * path as a normal exit.
 */
#include "shell/AppShell.h"

#include <cstdio>
#include <string>

#include "platform/Process.h"
#include "platform/Report.h"
#include "platform/emu/ui/Dialog.h"
#include "platform/emu/win/MessageBox.h"
#include "shell/DeviceDialog.h"
#include "shell/RunControls.h"
#include "shell/ShellTimer.h"

using platform::Status;
namespace gfx = platform::gfx;
namespace win = platform::win;

// The shell that receives window messages. Null means that ShellWindowProc answers 0 to each of
// them.
AppShell* shellApp = nullptr;
// How many pauses are open. It is a global, so shells that live at the same time share one count.
int32_t pauseCount = 0;

namespace {

// The window's style in a window: popup, visible, caption, system menu,
// sizing frame and minimise box.
constexpr uint32_t WINDOWED_STYLE = 0x90CE0000u;

}  // namespace

intptr_t ShellWindowProc(win::Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return shellApp ? shellApp->HandleMessage(window, message, wParam, lParam) : 0;
}

// Remembers the shell that was current, so lifetimes are expected to nest: the one made last ends
// first.
AppShell::AppShell() : appBefore_(shellApp) {
  shellApp = this;
}

// An application made and ended while another lives (a test's own) gives
// the window procedure back to that one.
AppShell::~AppShell() {
  if (shellApp == this) shellApp = appBefore_;
}

// The device's creation and reset move the window between full screen and a
// window; the style itself has nothing more to change here.
Status AppShell::ApplyWindowStyle() {
  return platform::S_OK;
}

Status AppShell::AcceptDevice(const gfx::Caps*, uint32_t, gfx::Format) {
  return platform::S_OK;
}
// Create calls this once the window exists but before there is a device, so a derived class cannot
// make device resources here.
Status AppShell::OnStartup() {
  return platform::S_OK;
}
Status AppShell::OnDeviceCreated() {
  return platform::S_OK;
}
// Runs after a creation as well as after a successful reset, so work that depends on the back
// buffer's size needs no second copy in OnDeviceCreated.
Status AppShell::OnDeviceReset() {
  return platform::S_OK;
}
Status AppShell::OnUpdate() {
  return platform::S_OK;
}
Status AppShell::OnDraw() {
  return platform::S_OK;
}
// Must bear being called when the hooks before it failed halfway, and twice in a row: a failed
// reset has already called it when RecreateDevice calls it again.
Status AppShell::OnDeviceLost() {
  return platform::S_OK;
}
// Whatever was made on the device has to be released by the end of this hook, since RecreateDevice
// treats live resources as a must-exit error.
Status AppShell::OnDeviceDestroyed() {
  return platform::S_OK;
}
// Also runs when startup failed after the window was made, so it cannot assume that OnStartup
// succeeded or that a device ever existed.
Status AppShell::OnShutdown() {
  return platform::S_OK;
}

// A must-exit error has closed the window and released the device: from then
// on no step starts, and a step during which it was shown reports it, whatever
// its own status says. Every path of the shell that can meet one passes here.
template <typename Step>
Status AppShell::Guarded(Step step) {
  if (platform::Failed(exitError)) return exitError;
  const Status status = step();
  return platform::Failed(exitError) ? exitError : status;
}

Status AppShell::ChooseDevice() {
  return Guarded([this]() -> Status {
    if (!device) return platform::E_FAIL;
    // The dialog is drawn in the window, so full screen gives way to it first.
    // (After a must-exit error the box below is not shown again.)
    if (!windowed && platform::Failed(SwitchFullscreen())) {
      ShowError(SHELL_ERR_RESET_FAILED, ERROR_MUST_EXIT);
      return platform::E_FAIL;
    }
    // Leaving the dialog without OK counts as success, so that HandleCommand lifts its pause and
    // the old device carries on.
    if (platform::ui::DialogBoxParam(window.get(), device.get(), SelectDeviceDialog(),
                                     DeviceDialogProc,
                                     reinterpret_cast<intptr_t>(this)) != platform::ui::IDOK)
      return platform::S_OK;

    windowed = CurrentDevice().windowed;
    // RecreateDevice does not set ready again. The caller's SetPaused(false) does, once the pause
    // count is back to zero.
    ready = false;
    return RecreateDevice();
  });
}

Status AppShell::RunHook(Hook hook) {
  switch (hook) {
    case Hook::CREATED:
      TraceHook("created");
      return OnDeviceCreated();
    case Hook::RESET:
      TraceHook(windowed ? "reset windowed" : "reset fullscreen");
      return OnDeviceReset();
    case Hook::LOST:
      TraceHook("lost");
      return OnDeviceLost();
    case Hook::DESTROYED:
      TraceHook("destroyed");
      return OnDeviceDestroyed();
    case Hook::SHUTDOWN:
      TraceHook("shutdown");
      return OnShutdown();
  }
  return platform::E_FAIL;
}

// Calls the window procedure directly instead of queueing, so the message has been handled in full
// when this returns. After a WM_CLOSE the device and the window may be gone.
intptr_t AppShell::SendToWindow(uint32_t message) {
  // Like a message sent to a destroyed window, nothing happens once it is gone.
  if (!window) return 0;
  return ShellWindowProc(window.get(), message, 0, 0);
}

DeviceRecord& AppShell::CurrentDevice() {
  AdapterRecord& adapter = adapters[currentAdapter];
  return adapter.devices[adapter.currentDevice];
}

// Reads windowed, clientRect and the current record, so these must be up to date first. In a
// window the back buffer has the client area's size, for example 10 to 650 gives 640 wide, and the
// desktop's format; in full screen the chosen mode decides.
void AppShell::FillPresentSize() {
  DeviceRecord& record = CurrentDevice();
  if (windowed) {
    presentParams.backBufferWidth = static_cast<uint32_t>(clientRect.right - clientRect.left);
    presentParams.backBufferHeight = static_cast<uint32_t>(clientRect.bottom - clientRect.top);
    presentParams.backBufferFormat = adapters[currentAdapter].desktopMode.format;
  } else {
    const ModeRecord& mode = record.modes[record.currentMode];
    presentParams.backBufferWidth = mode.width;
    presentParams.backBufferHeight = mode.height;
    presentParams.backBufferFormat = mode.format;
  }
}

// Called after a creation or reset and before the hook that follows, so that the hook sees the new
// back buffer's size.
void AppShell::RefreshBackBufferDesc() {
  device->GetBackBufferDesc(&backBufferDesc);
}

// Puts the window back at the place last recorded by Create or FitToResizedWindow, which a spell
// in full screen leaves unchanged.
void AppShell::PlaceWindow() {
  if (windowed && window)
    window->SetWindowPos(windowRect.left, windowRect.top, windowRect.right - windowRect.left,
                         windowRect.bottom - windowRect.top);
}

// On failure the error has already been shown, and callers must go by the status. If it fails
// before a window exists, WM_CLOSE reaches nobody and no quit message is posted, so Run must not
// be entered.
Status AppShell::Create() {
  direct3D = gfx::System::Create();
  if (!direct3D) return ShowError(SHELL_ERR_NO_DIRECT3D, ERROR_MUST_EXIT);

  Status status = EnumerateDevices();
  if (platform::Failed(status)) {
    direct3D.reset();
    return ShowError(status, ERROR_MUST_EXIT);
  }

  if (!window) {
    windowStyle = WINDOWED_STYLE;
    window = win::Window::Create(title, createWidth, createHeight);
    if (!window) {
      direct3D.reset();
      return ShowError(platform::E_FAIL, ERROR_MUST_EXIT);
    }
    window->SetMessageHandler(
        [](win::Window& w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
          return ShellWindowProc(&w, message, wParam, lParam);
        });
  }
  if (!focusWindow) focusWindow = window.get();
  // Both rectangles must be read before StartDevice, which takes the back buffer's size from
  // clientRect.
  windowRect = window->GetWindowRect();
  clientRect = window->GetClientRect();

  status = OnStartup();
  if (platform::Succeeded(status)) status = StartDevice();
  if (platform::Failed(status)) {
    direct3D.reset();
    return ShowError(status, ERROR_MUST_EXIT);
  }

  ShellTimer(TIMER_START);
  ready = true;
  return platform::S_OK;
}

int AppShell::Run() {
  win::Message message{};
  win::PeekMessage(&message, false);
  while (message.message != win::WM_QUIT) {
    // A program the game started (the browser's opener) is collected as soon
    // as it ends, so none stays behind defunct; this never waits for one.
    platform::CollectEndedPrograms();
    // An active shell only peeks, so that idle turns can draw. An inactive one waits for a message
    // and uses no processor time.
    bool got = active ? win::PeekMessage(&message, true) : win::GetMessage(&message);
    if (got) {
      if (message.message != win::WM_QUIT)
        ShellWindowProc(message.window, message.message, message.wParam, message.lParam);
      // CloseWindow parks the window here because its own message handler may still be running. By
      // this point the handler has returned, and the object can go.
      closedWindow.reset();
    } else if (active && ready) {
      if (platform::Failed(DrawFrame())) SendToWindow(win::WM_CLOSE);
    }
  }
  return static_cast<int>(message.wParam);
}

Status AppShell::DrawFrame() {
  return Guarded([this] { return DrawOneFrame(); });
}

Status AppShell::DrawOneFrame() {
  if (!device) return platform::E_FAIL;
  Status status = device->TestCooperativeLevel();
  // A lost device is no error: the frame is skipped and tried again, whereas a failure would make
  // Run close the window.
  if (status == platform::D3DERR_DEVICELOST) return platform::S_OK;
  if (status == platform::D3DERR_DEVICENOTRESET) {
    // The desktop's format may have changed while the device was lost, and a windowed back buffer
    // takes its format from there.
    if (windowed) {
      AdapterRecord& adapter = adapters[currentAdapter];
      direct3D->GetAdapterDisplayMode(adapter.ordinal, &adapter.desktopMode);
      presentParams.backBufferFormat = adapter.desktopMode.format;
    }
    return ResetDevice();
  }
  if (platform::Failed(status)) return status;

  StepRunControls();
  float now = static_cast<float>(ShellTimer(TIMER_APP_TIME));
  float elapsed = static_cast<float>(ShellTimer(TIMER_ELAPSED_TIME));
  // Two turns within one tick of the timer give no elapsed time. Skipping them means OnUpdate does
  // not see a step of zero.
  if (elapsed == 0.0f) return platform::S_OK;
  appTime = now;
  elapsedTime = elapsed;

  // The hooks may switch modes or show an error, and a must-exit error destroys the device. The
  // guard turns even a hook's S_OK into that error, so the code below does not use a null device.
  status = Guarded([this] { return OnUpdate(); });
  if (platform::Failed(status)) return status;
  status = Guarded([this] { return OnDraw(); });
  if (platform::Failed(status)) return status;

  FinishRunControlsFrame(device.get());
  RunControls& controls = RunControls::Get();
  // The count goes up after presenting, hence the + 1: with quitAfterFrames at 3, the frame drawn
  // while framesPresented is 2 is the last.
  bool lastFrame =
      controls.quitAfterFrames > 0 && controls.framesPresented + 1 == controls.quitAfterFrames;
  // The picture is saved before Present, because the discard swap effect does not preserve the
  // back buffer afterwards.
  if (lastFrame && !controls.screenshotPath.empty() &&
      !device->SaveScreenshot(controls.screenshotPath))
    std::fprintf(stderr, "ZEPHRIN_SCREENSHOT: %s was not saved\n",
                 platform::ShownText(controls.screenshotPath).c_str());
  device->Present();  // a failed present only loses this frame
  ++controls.framesPresented;
  // Posted rather than sent, so the device is not torn down until this frame has returned to Run.
  if (lastFrame && window) window->PostMessage(win::WM_CLOSE);
  return platform::S_OK;
}

Status AppShell::StartDevice() {
  return Guarded([this] { return StartCurrentDevice(); });
}

Status AppShell::StartCurrentDevice() {
  AdapterRecord& adapter = adapters[currentAdapter];
  DeviceRecord& record = adapter.devices[adapter.currentDevice];
  if (record.modes.empty()) return platform::E_FAIL;
  const ModeRecord& mode = record.modes[record.currentMode];

  ApplyWindowStyle();

  presentParams = gfx::PresentParams{};
  // This flag comes from the record while FillPresentSize goes by the member windowed. Code that
  // changes the mode must set both alike before starting the device.
  presentParams.windowed = record.windowed;
  presentParams.backBufferCount = 1;
  presentParams.multiSampleType = record.multisampleType;
  presentParams.swapEffect = gfx::SWAPEFFECT_DISCARD;
  presentParams.enableAutoDepthStencil = useDepthBuffer;
  presentParams.autoDepthStencilFormat = mode.depthFormat;
  presentParams.deviceWindow = window.get();
  FillPresentSize();

  Status status = direct3D->CreateDevice(adapter.ordinal, record.type, focusWindow, mode.behaviour,
                                         &presentParams, &device);
  if (platform::Succeeded(status)) {
    if (RunControls::Get().frameTime > 0.0f) device->SetFramePacing(false);
    PlaceWindow();
    RefreshBackBufferDesc();
    status = Guarded([this] { return RunHook(Hook::CREATED); });
    if (platform::Succeeded(status)) status = Guarded([this] { return RunHook(Hook::RESET); });
    if (platform::Succeeded(status)) {
      active = true;
      return platform::S_OK;
    }
    // If a hook met a must-exit error, closing the window has already run these hooks and freed
    // the device, and the guard keeps that from happening twice. Otherwise the half-started device
    // is taken down before another is tried.
    return Guarded([this, status] {
      RunHook(Hook::LOST);
      RunHook(Hook::DESTROYED);
      device.reset();
      return FallBackToReference(status);
    });
  }
  return FallBackToReference(status);
}

Status AppShell::FallBackToReference(Status status) {
  if (CurrentDevice().type != gfx::DEVTYPE_HAL) return status;

  // A hardware device that cannot be made gives way to adapter 0's reference device.
  ShowError(status, ERROR_SWITCH_TO_REFERENCE);
  currentAdapter = 0;
  AdapterRecord& first = adapters[0];
  for (uint32_t i = 0; i < first.deviceCount; ++i) {
    if (first.devices[i].type == gfx::DEVTYPE_REF) {
      first.currentDevice = i;
      windowed = first.devices[i].windowed;
      break;
    }
  }
  // A failure of this second start comes back to this method, but with a reference device as the
  // current one, so it returns at once and there is a single retry.
  if (first.devices[first.currentDevice].type == gfx::DEVTYPE_REF) return StartDevice();
  return status;
}

// presentParams must be filled in beforehand. The lost hook comes first because Direct3D refuses a
// reset while certain resources are still held. If the reset fails, OnDeviceReset is not called
// and the caller has to recover or give up.
Status AppShell::ResetDevice() {
  return Guarded([this]() -> Status {
    if (!device) return platform::E_FAIL;
    Status status = RunHook(Hook::LOST);
    if (platform::Failed(status)) return status;
    status = device->Reset(&presentParams);
    if (platform::Failed(status)) return status;
    RefreshBackBufferDesc();
    return RunHook(Hook::RESET);
  });
}

Status AppShell::SwitchFullscreen() {
  return Guarded([this] { return SwitchWindowMode(); });
}

Status AppShell::SwitchWindowMode() {
  if (!device) return platform::E_FAIL;
  DeviceRecord& record = CurrentDevice();
  if (!windowed && !record.canDoWindowed) return FallBackToWindow();

  ready = false;
  windowed = !windowed;
  record.windowed = windowed;
  ApplyWindowStyle();

  presentParams.windowed = record.windowed;
  presentParams.multiSampleType = record.multisampleType;
  presentParams.autoDepthStencilFormat = record.modes[record.currentMode].depthFormat;
  presentParams.deviceWindow = window.get();
  FillPresentSize();

  // After a must-exit error both answers are that error.
  const Status status = ResetDevice();
  // Here windowed is already the mode being entered. A failed move to a window gets another try
  // with a new device; a failed move to full screen is reported to the caller.
  if (platform::Failed(status)) return windowed ? FallBackToWindow() : platform::E_FAIL;

  PlaceWindow();
  ready = true;
  return platform::S_OK;
}

Status AppShell::FallBackToWindow() {
  return Guarded([this] { return MoveToWindow(); });
}

Status AppShell::MoveToWindow() {
  // The current device is kept if it can run in a window; otherwise the first one that can, in
  // adapter order, becomes current. If there is none, the method fails before changing anything.
  if (!CurrentDevice().canDoWindowed) {
    bool found = false;
    for (uint32_t a = 0; a < adapterCount && !found; ++a) {
      for (uint32_t d = 0; d < adapters[a].deviceCount && !found; ++d) {
        if (adapters[a].devices[d].canDoWindowed) {
          currentAdapter = a;
          adapters[a].currentDevice = d;
          found = true;
        }
      }
    }
    if (!found) return platform::E_FAIL;
  }

  CurrentDevice().windowed = true;
  windowed = true;
  ready = false;

  const Status status = RecreateDevice();
  if (platform::Failed(status)) return status;
  ready = true;
  return platform::S_OK;
}

Status AppShell::RecreateDevice() {
  // The hooks' results are ignored because the device goes either way. Leftovers are counted after
  // both hooks had their chance to release, and before the device itself is freed.
  RunHook(Hook::LOST);
  RunHook(Hook::DESTROYED);
  const bool leftOver = device && device->LiveResourceCount() > 0;
  device.reset();
  if (leftOver) return ShowError(SHELL_ERR_DEVICE_STILL_REFERENCED, ERROR_MUST_EXIT);

  // After a must-exit error ShowError shows nothing and hands that error back.
  const Status status = StartDevice();
  if (platform::Failed(status)) return ShowError(status, ERROR_MUST_EXIT);
  return platform::S_OK;
}

// The hooks are called without Guarded on purpose: after a must-exit error exitError is already
// set, and a guard would skip the clean-up. The device goes before direct3D, which made it.
Status AppShell::StopDevice() {
  active = false;
  ready = false;
  if (device) {
    RunHook(Hook::LOST);
    RunHook(Hook::DESTROYED);
    device.reset();
    direct3D.reset();
  }
  return RunHook(Hook::SHUTDOWN);
}

// Pauses nest: two pauses and one un-pause leave the count at 1 and the shell not ready. The timer
// stops at the first pause and starts again when the count reaches zero.
void AppShell::SetPaused(bool pause) {
  // An un-pause without its pause leaves the count at zero, so it cannot keep
  // the shell from drawing for good.
  if (pause)
    ++pauseCount;
  else if (pauseCount > 0)
    --pauseCount;
  ready = pauseCount == 0;
  if (pause && pauseCount == 1) ShellTimer(TIMER_STOP);
  if (pauseCount == 0) ShellTimer(TIMER_START);
}

intptr_t AppShell::HandleMessage(win::Window*, uint32_t message, uintptr_t wParam, intptr_t) {
  switch (message) {
    case win::WM_SIZE:
      active = wParam != win::SIZE_MINIMIZED && wParam != win::SIZE_MAXHIDE;
      break;

    case win::WM_PAINT:
      // While frames are being drawn they repaint the window themselves. When they are held back,
      // this shows the back buffer again.
      if (device && !ready && windowed) device->Present();
      break;

    case win::WM_SETCURSOR:
      if (active && ready && !windowed) {
        if (window) window->ShowCursor(false);
        return 1;
      }
      break;

    case win::WM_ENTERMENULOOP:
      SetPaused(true);
      break;

    case win::WM_EXITMENULOOP:
      SetPaused(false);
      break;

    case win::WM_ENTERSIZEMOVE:
      // Dragging stops the clock but leaves pauseCount and ready alone, so the drag does not count
      // as a pause.
      ShellTimer(TIMER_STOP);
      break;

    case win::WM_EXITSIZEMOVE:
      ShellTimer(TIMER_START);
      FitToResizedWindow();
      break;

    case win::WM_NCHITTEST:
      if (!windowed) return win::HTCLIENT;
      break;

    case win::WM_SYSCOMMAND:
      return KeepsSystemCommand(wParam) ? 1 : 0;

    case win::WM_POWERBROADCAST:
      if (wParam == win::PBT_APMQUERYSUSPEND || wParam == win::PBT_APMRESUMESUSPEND) return 1;
      break;

    case win::WM_COMMAND:
      HandleCommand(win::LowWord(wParam));
      break;

    case win::WM_CLOSE:
      CloseWindow();
      break;
  }
  return 0;
}

void AppShell::FitToResizedWindow() {
  if (!active || !windowed || !window || !device) return;
  gfx::Rect oldClient = clientRect;
  windowRect = window->GetWindowRect();
  clientRect = window->GetClientRect();
  // Sizes are compared, not positions. A window that was merely moved has its new place recorded
  // above and needs no reset.
  if (oldClient.right - oldClient.left == clientRect.right - clientRect.left &&
      oldClient.bottom - oldClient.top == clientRect.bottom - clientRect.top)
    return;
  // A new client size needs a back buffer of that size.
  ready = false;
  presentParams.backBufferWidth = static_cast<uint32_t>(clientRect.right - clientRect.left);
  presentParams.backBufferHeight = static_cast<uint32_t>(clientRect.bottom - clientRect.top);
  if (platform::Failed(ResetDevice())) {
    ShowError(SHELL_ERR_RESET_FAILED, ERROR_MUST_EXIT);
    return;
  }
  ready = true;
}

bool AppShell::KeepsSystemCommand(uintptr_t wParam) const {
  // Full screen cannot be sized, moved, maximised, given the window menu's
  // keys or have the monitor powered down.
  if (windowed) return false;
  // Windows uses the low four bits of a system command itself, so they are masked off: 0xF012
  // becomes 0xF010, which is SC_MOVE.
  switch (wParam & 0xFFF0) {
    case win::SC_SIZE:
    case win::SC_MOVE:
    case win::SC_MAXIMIZE:
    case win::SC_KEYMENU:
    case win::SC_MONITORPOWER:
      return true;
  }
  return false;
}

void AppShell::HandleCommand(uint32_t command) {
  switch (command) {
    case win::CMD_CHANGE_DEVICE:
      if (active && ready) {
        SetPaused(true);
        // If choosing fails, the pause stays in place, so Run does not go on to draw.
        if (platform::Succeeded(ChooseDevice())) SetPaused(false);
      }
      break;
    case win::CMD_TOGGLE_FULLSCREEN:
      if (active && ready && platform::Failed(SwitchFullscreen()))
        ShowError(SHELL_ERR_RESET_FAILED, ERROR_MUST_EXIT);
      break;
    case win::CMD_EXIT:
      SendToWindow(win::WM_CLOSE);
      break;
  }
}

void AppShell::CloseWindow() {
  // The device is stopped while its window still exists. focusWindow is a plain pointer to that
  // window and is cleared along with it.
  StopDevice();
  focusWindow = nullptr;
  closedWindow = std::move(window);
  win::PostQuitMessage(0);
}

Status AppShell::ShowError(Status code, ErrorSeverity severity) {
  // After a must-exit error the window is closed and its box shown; what the
  // callers report on their way out is the same failure.
  if (platform::Failed(exitError)) return code;
  win::ShowMessageBox(title, ShellErrorMessage(code, severity),
                      severity == ERROR_MUST_EXIT ? win::MB_ICONERROR : win::MB_ICONWARNING);
  if (severity == ERROR_MUST_EXIT) {
    // exitError has to hold a failure, since Guarded and ShowError test it with Failed; a code
    // that counts as success is replaced by E_FAIL.
    exitError = platform::Failed(code) ? code : platform::E_FAIL;
    // Sent after exitError is set, so an error reported by a hook during closing does not open a
    // second box.
    SendToWindow(win::WM_CLOSE);
  }
  return code;
}
