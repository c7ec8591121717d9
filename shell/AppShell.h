#pragma once

#include <cstdint>
#include <memory>

#include "platform/emu/Status.h"
#include "platform/emu/gfx/Device.h"
#include "platform/emu/gfx/System.h"
#include "platform/emu/gfx/Types.h"
#include "platform/emu/win/Window.h"
#include "shell/DeviceRecords.h"
#include "shell/ShellErrors.h"

// The application base class: it owns the window, the graphics system and
// device, the table of adapters, devices and modes, the frame timer's use and
// the message loop, and drives the application through its virtual
// operations. The game derives GameApp from it; there is one object.
class AppShell {
 public:
  AppShell();
  ~AppShell();
  AppShell(const AppShell&) = delete;
  AppShell& operator=(const AppShell&) = delete;

  // The virtual operations, in slot order. Every status is negative on failure.
  virtual platform::Status ApplyWindowStyle();
  virtual platform::Status AcceptDevice(const platform::gfx::Caps* caps, uint32_t behaviour,
                                        platform::gfx::Format backBufferFormat);
  virtual platform::Status OnStartup();
  virtual platform::Status OnDeviceCreated();
  virtual platform::Status OnDeviceReset();
  virtual platform::Status OnUpdate();
  virtual platform::Status OnDraw();
  virtual platform::Status OnDeviceLost();
  virtual platform::Status OnDeviceDestroyed();
  virtual platform::Status OnShutdown();
  virtual platform::Status Create();
  virtual int Run();
  virtual intptr_t HandleMessage(platform::win::Window* window, uint32_t message, uintptr_t wParam,
                                 intptr_t lParam);
  virtual void SetPaused(bool pause);

  platform::Status StartDevice();
  platform::Status ResetDevice();
  platform::Status SwitchFullscreen();
  platform::Status FallBackToWindow();
  platform::Status StopDevice();
  platform::Status DrawFrame();
  platform::Status ShowError(platform::Status code, ErrorSeverity severity);

  // Device enumeration.
  platform::Status EnumerateDevices();
  bool PickDepthFormat(uint32_t adapter, platform::gfx::DeviceType type,
                       platform::gfx::Format backBufferFormat, platform::gfx::Format* depthFormat);

  // The device dialog: shows it (from full screen, over a window first) and,
  // when OK changed the choice, re-creates the device as chosen. 0 when
  // cancelled or done; a failure has shown its must-exit error.
  platform::Status ChooseDevice();

  AdapterRecord adapters[MAX_ADAPTERS];
  uint32_t adapterCount = 0;
  uint32_t currentAdapter = 0;
  bool windowed = false;
  bool active = false;  // frames are drawn and the loop polls only while set
  bool ready = false;   // the device may be drawn to
  platform::gfx::PresentParams presentParams{};
  std::unique_ptr<platform::win::Window> window;
  platform::win::Window* focusWindow = nullptr;
  std::unique_ptr<platform::gfx::System> direct3D;
  std::unique_ptr<platform::gfx::Device> device;
  platform::gfx::SurfaceDesc backBufferDesc{};
  uint32_t windowStyle = 0;
  platform::gfx::Rect windowRect{};
  platform::gfx::Rect clientRect{};
  float appTime = 0.0f;
  float elapsedTime = 0.0f;
  const char* title = "D3D8 Application";
  bool useDepthBuffer = false;
  uint32_t minDepthBits = 16;
  uint32_t minStencilBits = 0;
  uint32_t createWidth = 400;
  uint32_t createHeight = 300;

  // The code of the must-exit error shown, S_OK until then. Such an error has
  // closed the window and released the device, so every caller up the chain
  // returns it at once instead of going on without a device.
  platform::Status exitError = platform::S_OK;

 protected:
  enum class Hook { CREATED, RESET, LOST, DESTROYED, SHUTDOWN };
  // Runs one hook (and records it when hooks are traced).
  platform::Status RunHook(Hook hook);

 private:
  // The application that was shellApp when this one was made.
  AppShell* appBefore_ = nullptr;
  // Runs one step of the shell under the must-exit rule (see exitError).
  template <typename Step>
  platform::Status Guarded(Step step);
  // The bodies of DrawFrame, StartDevice, SwitchFullscreen and
  // FallBackToWindow, which run them guarded.
  platform::Status DrawOneFrame();
  platform::Status StartCurrentDevice();
  platform::Status SwitchWindowMode();
  platform::Status MoveToWindow();
  // A device that could not start: a hardware one gives way to the
  // reference device; `status` is what the start reported.
  platform::Status FallBackToReference(platform::Status status);
  // The steps of HandleMessage: a window moved or sized in a window takes a
  // back buffer of its new client size; full screen keeps some system
  // commands from the system; the window's commands; the close.
  void FitToResizedWindow();
  bool KeepsSystemCommand(uintptr_t wParam) const;
  void HandleCommand(uint32_t command);
  void CloseWindow();

  intptr_t SendToWindow(uint32_t message);
  void FillPresentSize();
  void RefreshBackBufferDesc();
  void PlaceWindow();
  DeviceRecord& CurrentDevice();
  // Releases the device and starts the current record's; a failure is shown
  // as a must-exit error.
  platform::Status RecreateDevice();

  // A window closed from inside the handling of one of its messages lives on
  // until that handling has returned.
  std::unique_ptr<platform::win::Window> closedWindow;
};

// The one application object, for the window procedure.
extern AppShell* shellApp;
// Nested pauses; never below zero.
extern int32_t pauseCount;

// Forwards every message of the main window to shellApp's HandleMessage.
intptr_t ShellWindowProc(platform::win::Window* window, uint32_t message, uintptr_t wParam,
                         intptr_t lParam);
