#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/ObjectFrame.h"
#include "hub/testing/GameDevice.h"
#include "menus/OptionsMenu.h"
#include "menus/widgets/MenuScreen.h"
#include "menus/widgets/Slider.h"
#include "menus/widgets/Widget.h"
#include "platform/Screenshot.h"
#include "platform/emu/Input.h"
#include "platform/emu/gfx/System.h"
#include "platform/emu/win/MessageBox.h"
#include "platform/emu/win/Messages.h"
#include "platform/emu/win/Window.h"
#include "platform/gfx/GlTrace.h"
#include "platform/image/TextureLoader.h"
#include "platform/testing/XServer.h"
#include "race/GameApp.h"
#include "scene/ScreenSprite.h"
#include "shell/DeviceDialog.h"
#include "shell/Input.h"
#include "shell/TextureFont.h"
#include "shell/TextureNameList.h"
#include "shell/testing/SampleWorld.h"
#include "shell/tests/ShellTestSupport.h"

namespace gfx = platform::gfx;
namespace win = platform::win;
using Hooks = std::vector<std::string>;

namespace {

// The game application with its device hooks recorded instead of run.
class HookRecordingGame : public GameApp {
 public:
  platform::Status OnDeviceCreated() override { return Record("created"); }
  platform::Status OnDeviceReset() override { return Record("reset"); }
  platform::Status OnDeviceLost() override { return Record("lost"); }
  platform::Status OnDeviceDestroyed() override { return Record("destroyed"); }

  platform::Status Record(const char* hook) {
    hooks.push_back(hook);
    return platform::S_OK;
  }
  Hooks hooks;
};

TEST(GameAppTest, ConstructorNamesTheGameAndStartsInTheMenus) {
  gameState = STATE_RACE;
  GameApp app;
  EXPECT_STREQ(app.title, "Zephrin");
  EXPECT_TRUE(app.useDepthBuffer);
  EXPECT_EQ(gameState, STATE_MENUS);
}

TEST(GameAppTest, WindowCommandsRebuildTheWorldExceptF1) {
  HookRecordingGame app;
  app.HandleMessage(nullptr, win::WM_COMMAND, win::CMD_HELP, 0);
  EXPECT_EQ(app.hooks, Hooks{}) << "F1 runs no hook";
  app.HandleMessage(nullptr, win::WM_COMMAND, win::CMD_OPEN_FILE, 0);
  EXPECT_EQ(app.hooks, (Hooks{"lost", "destroyed", "created", "reset"}));
}

TEST(GameAppTest, MouseButtonsAreKeptForTheNextMenuFrame) {
  HookRecordingGame app;
  mouseButtonDown = mouseButtonUp = 0;
  app.HandleMessage(nullptr, win::WM_LBUTTONDOWN, 0, 0);
  app.HandleMessage(nullptr, win::WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(mouseButtonDown, 1);
  EXPECT_EQ(mouseButtonUp, 1);
  EXPECT_EQ(app.hooks, Hooks{});
}

TEST(GameAppTest, GammaRampIsLinearInTheStep) {
  struct Case {
    uint8_t step;
    uint32_t index;
    uint16_t value;
  };
  const Case cases[] = {{0, 255, 0},       {255, 1, 255},     {255, 255, 65025},
                        {100, 128, 12800}, {100, 255, 25500}, {200, 0, 0}};
  for (const Case& c : cases) {
    gfx::GammaRamp ramp = GammaRampForStep(c.step);
    EXPECT_EQ(ramp.red[c.index], c.value) << "step " << int(c.step) << " entry " << c.index;
    EXPECT_EQ(ramp.green[c.index], c.value) << "step " << int(c.step) << " entry " << c.index;
    EXPECT_EQ(ramp.blue[c.index], c.value) << "step " << int(c.step) << " entry " << c.index;
  }
}

// The brightness the game starts with, step 255, shows the picture as drawn
// (within a level of its ramp) and costs nothing: a window that holds the
// back buffer is drawn straight into, and Present copies nothing. A darker
// step goes through the ramp, and back again.
TEST(GameAppTest, DefaultBrightnessIsDrawnStraightIntoTheWindow) {
  GameDevice game;
  if (!game.Create(160, 120)) GTEST_SKIP() << "no display to draw on";
  gfx::Device& device = game.device();
  device.CapturePresents(true);
  struct Case {
    uint8_t step;
    uint64_t copies;  // blits and ramp passes of a present
    int shown;        // white as it reaches the window
  };
  const Case cases[] = {{255, 0, 255}, {128, 1, 127}, {255, 0, 255}};
  auto whiteFrame = [&] {
    device.Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFFFFFFFFu, 1.0f, 0);
    device.Present();
  };
  for (const Case& c : cases) {
    gameApp.SetGamma(c.step);
    // The frame under the change goes off screen; the next is where the ramp puts it.
    whiteFrame();
    gfx::StartGlCounting();
    whiteFrame();
    const gfx::GlCounts counts = gfx::ReadGlCounts();
    gfx::StopGlCounting();
    EXPECT_EQ(counts.Calls("glBlitFramebuffer") + counts.Calls("glBegin"), c.copies)
        << "brightness " << int(c.step);
    std::vector<uint8_t> rgb;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(device.ReadPresented(&rgb, &w, &h));
    const uint8_t* centre = rgb.data() + (size_t{h / 2} * w + w / 2) * 3;
    EXPECT_NEAR(centre[0], c.shown, 1) << "brightness " << int(c.step);
    EXPECT_NEAR(centre[2], c.shown, 1) << "brightness " << int(c.step);
  }
}

TEST(GameAppTest, RememberedTextureNameNeverOverrunsItsField) {
  GameApp app;
  app.RememberBoundTexture("tree.bmp");
  EXPECT_STREQ(app.boundTextureName, "tree.bmp");
  const std::string longName(80, 'x');
  app.RememberBoundTexture(longName.c_str());
  EXPECT_EQ(std::string(app.boundTextureName), std::string(53, 'x'));
}

void ExpectMatrix(const gfx::Matrix& got, const float (&want)[4][4], const char* what) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(got.m[r][c], want[r][c], 1e-5f) << what << " [" << r << "][" << c << "]";
}

// The real game application over the real device, in the sample world the
// race set-up reads: its reset hook switches the windowed start to full
// screen.
class GameAppDeviceTest : public platform::testing::WorkingFolderTest {
 protected:
  void SetUp() override {
    StartScriptedClock(300.0);
    if (!gfx::System::Create()) GTEST_SKIP() << "no display to draw on";
    workingFolder.Enter(shell_testing::SampleWorldFolder("game_app_world_"));
    ASSERT_EQ(app.Create(), platform::S_OK);
  }
  void TearDown() override {
    // The device's teardown frees the race world the set-up built.
    if (app.device) app.StopDevice();
    platform::clock::ClearScripted();
  }

  // Whether the test can drive the X server: it is skipped without a display
  // to drive, and fails without xdotool.
  bool DrivesXServer() {
    std::string why;
    if (platform::testing::CanDriveXServer(&why)) return true;
    if (why.find("xdotool") != std::string::npos) {
      ADD_FAILURE() << why << " (scripts/setup installs it)";
    } else {
      [&] { GTEST_SKIP() << why; }();
    }
    return false;
  }

  GameApp app;
};

TEST_F(GameAppDeviceTest, ResetHookSwitchesToFullScreenWithTheBrightnessRamp) {
  EXPECT_FALSE(app.windowed);
  EXPECT_EQ(app.gammaStep, 255) << "no settings file: the first-run brightness";
  EXPECT_EQ(app.volumeLevel, 100);
  gfx::GammaRamp ramp{};
  app.device->GetGammaRamp(&ramp);
  EXPECT_EQ(ramp.red[255], 65025);
  EXPECT_EQ(ramp.blue[2], 510);
}

// F2 pressed in the game, the dialog answered from ZEPHRIN_DEVICE_DIALOG:
// another full-screen mode makes a new device in that mode, OK with nothing
// changed keeps the device there was. A device counts its presents from its
// making, so the one kept has at least those it had. Closing the window then
// ends the loop with 0.
TEST_F(GameAppDeviceTest, F2WithAnotherModeMakesANewDeviceAndOkUnchangedKeepsIt) {
  const AdapterRecord& adapter = app.adapters[app.currentAdapter];
  const DeviceRecord& record = adapter.devices[adapter.currentDevice];
  uint32_t other = record.modes.size();
  for (uint32_t m = 0; m < record.modes.size(); ++m)
    if (record.modes[m].width != app.backBufferDesc.width) other = m;
  ASSERT_LT(other, record.modes.size()) << "no mode of another size to choose";

  auto pressF2 = [&](const std::string& answer) {
    DeviceDialogAnswers() = answer;
    win::inject::PushKeyPress(*app.window, platform::input::VK_F2, 0);
    win::Message message;
    while (win::PeekMessage(&message)) win::DispatchMessage(message);
    DeviceDialogAnswers().reset();
    ASSERT_NE(app.device, nullptr) << answer;
    EXPECT_EQ(app.exitError, platform::S_OK) << answer;
    EXPECT_TRUE(app.ready) << answer << ": the pause around the dialog ends";
  };
  constexpr uint64_t FRAMES = 40;
  for (uint64_t i = 0; i < FRAMES; ++i) app.device->Present();

  pressF2("1018 1003=" + std::to_string(other) + " OK");
  EXPECT_LT(app.device->PresentCount(), FRAMES) << "a new device";
  // The mode of whatever shape holds the largest 4:3 back buffer within it,
  // and the whole virtual screen scales into that.
  const ModeRecord& mode = record.modes[other];
  const uint32_t fitWidth = std::min(mode.width, mode.height * 4 / 3);
  gfx::SurfaceDesc desc{};
  app.device->GetBackBufferDesc(&desc);
  EXPECT_EQ(desc.width, fitWidth) << mode.width << " x " << mode.height;
  EXPECT_EQ(desc.height, fitWidth * 3 / 4) << mode.width << " x " << mode.height;
  EXPECT_EQ(app.device->GetPresentParams().backBufferWidth, mode.width);
  EXPECT_FALSE(app.device->GetPresentParams().windowed);
  EXPECT_FLOAT_EQ(screenScaleX * 1000.0f, float(desc.width));

  const gfx::Device* kept = app.device.get();
  for (uint64_t i = 0; i < FRAMES; ++i) app.device->Present();
  const uint64_t presents = app.device->PresentCount();
  pressF2("OK");
  EXPECT_EQ(app.device.get(), kept);
  EXPECT_GE(app.device->PresentCount(), presents) << "the same device, not a new one";
  app.device->GetBackBufferDesc(&desc);
  EXPECT_EQ(desc.width, fitWidth) << "in the mode chosen before";

  win::inject::PushWindowEvent(*app.window, win::inject::WindowEvent::Close);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.device, nullptr);
}

// While it lives, the run is not headless: a dialog is drawn and answered
// by the user, not by a script.
class DrawnDialogs {
 public:
  DrawnDialogs() { platform::win::SetHeadless(false); }
  ~DrawnDialogs() { platform::win::SetHeadless(true); }
};

// The dialog's face colour fills most of the middle of a frame it shows.
bool DialogShown(const std::vector<uint8_t>& rgb, uint32_t width, uint32_t height) {
  size_t face = 0;
  for (uint32_t y = height / 2 - 60; y < height / 2 + 60; ++y)
    for (uint32_t x = width / 2 - 150; x < width / 2 + 150; ++x) {
      const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
      face += p[0] == 0xD4 && p[1] == 0xD0 && p[2] == 0xC8 ? 1 : 0;
    }
  return face > 300u * 120u / 2;
}

// Runs `answer` once, at the first present that shows the dialog (frames of
// the reset's loading screen come before), and keeps that frame.
void AnswerOnceShown(gfx::Device& device, std::vector<uint8_t>* shown, uint32_t* width,
                     uint32_t* height, std::function<void()> answer) {
  device.SetPresentObserver([=](gfx::Device& d) {
    if (!shown->empty()) return;
    std::vector<uint8_t> rgb;
    d.ReadBackBuffer(&rgb, width, height);
    if (!DialogShown(rgb, *width, *height)) return;
    *shown = std::move(rgb);
    answer();
  });
}

// F2 with no answer given, outside a headless run: the dialog is drawn in
// the game's window; Esc, pressed once it shows, cancels and keeps the device.
TEST_F(GameAppDeviceTest, F2DrawsTheDialogInTheWindowAndEscKeepsTheDevice) {
  std::vector<uint8_t> shown;
  uint32_t width = 0, height = 0;
  {
    const DrawnDialogs drawn;
    AnswerOnceShown(*app.device, &shown, &width, &height,
                    [&] { win::inject::PushKeyPress(*app.window, platform::input::VK_ESCAPE, 0); });
    const gfx::Device* before = app.device.get();
    const uint64_t presents = app.device->PresentCount();
    win::inject::PushKeyPress(*app.window, platform::input::VK_F2, 0);
    win::Message message;
    while (win::PeekMessage(&message)) win::DispatchMessage(message);
    ASSERT_FALSE(shown.empty()) << "the dialog was never shown";
    platform::WritePng("game_device_dialog.png", width, height, shown);
    ASSERT_EQ(app.device.get(), before);
    EXPECT_GT(app.device->PresentCount(), presents);
    EXPECT_TRUE(app.ready);
  }
  app.device->SetPresentObserver(nullptr);
}

// F2 in full screen, worked with the keyboard alone through the X server as
// a player would: Tab to the mode list, Down to the next mode, Enter for OK.
// The game then runs in that mode, its mouse read as full screen reads it.
TEST_F(GameAppDeviceTest, F2InFullScreenPicksAnotherModeWithKeysThroughTheXServer) {
  if (!DrivesXServer()) return;
  ASSERT_FALSE(app.windowed);
  const AdapterRecord& adapter = app.adapters[app.currentAdapter];
  const DeviceRecord& record = adapter.devices[adapter.currentDevice];
  const uint32_t next = record.currentMode + 1;
  ASSERT_LT(next, record.modes.size()) << "a mode after the first one's";
  const gfx::Device* before = app.device.get();
  std::vector<uint8_t> shown;
  uint32_t width = 0, height = 0;
  {
    const DrawnDialogs drawn;
    AnswerOnceShown(*app.device, &shown, &width, &height, [] {
      platform::testing::PressKeys({"Tab", "Tab", "Tab", "Down", "Return"});
    });
    // Without a window manager the keys go to the window under the pointer.
    const gfx::Rect client = platform::testing::ScreenRectOf(*app.window);
    ASSERT_TRUE(platform::testing::MovePointer((client.left + client.right) / 2,
                                               (client.top + client.bottom) / 2));
    ASSERT_TRUE(platform::testing::PressKeys({"F2"}));
    win::Message message;
    EXPECT_TRUE(platform::testing::WaitFor([&] { return app.device.get() != before; },
                                           [&] {
                                             while (win::PeekMessage(&message))
                                               win::DispatchMessage(message);
                                           }))
        << (shown.empty() ? "the dialog was never shown" : "no new device");
  }
  ASSERT_NE(app.device, nullptr);
  app.device->SetPresentObserver(nullptr);
  EXPECT_EQ(app.exitError, platform::S_OK);
  EXPECT_TRUE(app.ready);
  EXPECT_EQ(record.currentMode, next);
  const ModeRecord& mode = record.modes[next];
  EXPECT_EQ(app.device->GetPresentParams().backBufferWidth, mode.width);
  EXPECT_FALSE(app.device->GetPresentParams().windowed);
  EXPECT_EQ(app.window->ReadsRelativeMotion(), app.window->CoversDisplay())
      << "the mouse is read as full screen reads it again";
}

// F2 in full screen, the pointer moved far across the dialog through the X
// server before Esc closes it: the game's cursor is where the device reset
// before the dialog put it, as after every other reset.
TEST_F(GameAppDeviceTest, F2LeavesTheCursorWhereTheResetPutItThroughTheXServer) {
  if (!DrivesXServer()) return;
  ASSERT_FALSE(app.windowed);
  const gfx::Rect client = platform::testing::ScreenRectOf(*app.window);
  ASSERT_TRUE(platform::testing::MovePointer((client.left + client.right) / 2,
                                             (client.top + client.bottom) / 2));
  mouseDevice.Acquire();
  std::vector<uint8_t> shown;
  uint32_t width = 0, height = 0;
  {
    const DrawnDialogs drawn;
    AnswerOnceShown(*app.device, &shown, &width, &height, [&] {
      platform::testing::MovePointer(client.left + 5, client.top + 5);
      platform::testing::PressKeys({"Escape"});
    });
    ASSERT_TRUE(platform::testing::PressKeys({"F2"}));
    win::Message message;
    // The dialog runs inside the dispatch of F2: shown and gone once it returns.
    EXPECT_TRUE(platform::testing::WaitFor([&] { return !shown.empty(); },
                                           [&] {
                                             while (win::PeekMessage(&message))
                                               win::DispatchMessage(message);
                                           }))
        << "the dialog was never shown";
  }
  app.device->SetPresentObserver(nullptr);
  ASSERT_TRUE(app.ready);
  app.UpdateMenus();
  mouseDevice.Unacquire();
  EXPECT_EQ(mouseCursor.x, 480);
  EXPECT_EQ(mouseCursor.y, 480);
}

// Alt+Enter through the X server with the pointer in the picture: the game
// goes to a window and back to full screen, and its cursor then stands where
// that reset put it, or where the pointer was put, never in the picture's
// corner where the switch's own moves of the pointer (with a window manager
// or without) left it.
TEST_F(GameAppDeviceTest, AltEnterLeavesTheCursorWhereTheResetPutItThroughTheXServer) {
  if (!DrivesXServer()) return;
  ASSERT_FALSE(app.windowed);
  mouseDevice.Acquire();
  const gfx::Rect client = platform::testing::ScreenRectOf(*app.window);
  const int32_t windowX = (client.right - client.left) / 3;
  const int32_t windowY = (client.bottom - client.top) / 3;
  ASSERT_TRUE(platform::testing::MovePointer(client.left + windowX, client.top + windowY));
  int32_t pictureX = 0, pictureY = 0;
  app.device->PictureInWindow().PicturePoint(app.backBufferDesc.width, app.backBufferDesc.height,
                                             windowX, windowY, &pictureX, &pictureY);
  const int32_t pointerX = int32_t(std::lround(float(pictureX) / screenScaleX));
  const int32_t pointerY = int32_t(std::lround(float(pictureY) / screenScaleY));
  auto atThePointer = [&] {
    return std::abs(mouseCursor.x - pointerX) <= 1 && std::abs(mouseCursor.y - pointerY) <= 1;
  };
  win::Message message;
  auto pump = [&] {
    while (win::PeekMessage(&message)) win::DispatchMessage(message);
  };
  EXPECT_TRUE(platform::testing::WaitFor(atThePointer, [&] {
    pump();
    app.UpdateMenus();
  })) << "the cursor never went to the pointer";
  ASSERT_TRUE(platform::testing::PressKeys({"alt+Return"}));
  EXPECT_TRUE(platform::testing::WaitFor(
      [&] { return mouseCursor.x == 480 && mouseCursor.y == 480; }, pump))
      << "no reset";
  ASSERT_TRUE(app.ready);
  ASSERT_FALSE(app.windowed);
  // What the switch made the server send comes over some frames.
  for (int frame = 0; frame < 20; ++frame) {
    pump();
    app.UpdateMenus();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  mouseDevice.Unacquire();
  EXPECT_TRUE((mouseCursor.x == 480 && mouseCursor.y == 480) || atThePointer())
      << "the cursor stands at (" << mouseCursor.x << ", " << mouseCursor.y
      << "), the pointer was put at (" << pointerX << ", " << pointerY << ")";
}

TEST_F(GameAppDeviceTest, AltEnterEndsBackInFullScreen) {
  app.HandleMessage(app.window.get(), win::WM_COMMAND, win::CMD_TOGGLE_FULLSCREEN, 0);
  EXPECT_FALSE(app.windowed) << "the reset hook switches the window back to full screen";
  EXPECT_TRUE(app.ready);
  ASSERT_NE(app.device, nullptr);
  EXPECT_EQ(app.exitError, platform::S_OK);
  EXPECT_FALSE(app.device->GetPresentParams().windowed);
}

// The reset releases every picture and loads the world's again: each comes
// back as it was loaded, as the full-screen reset of every start gets back
// those the windowed start loaded.
TEST_F(GameAppDeviceTest, AResetDecodesAndFillsNoPictureAgain) {
  const platform::image::PictureWork before = platform::image::PictureWorkSoFar();
  app.HandleMessage(app.window.get(), win::WM_COMMAND, win::CMD_TOGGLE_FULLSCREEN, 0);
  ASSERT_FALSE(app.windowed);
  const platform::image::PictureWork after = platform::image::PictureWorkSoFar();
  EXPECT_EQ(after.decoded, before.decoded);
  EXPECT_EQ(after.filled, before.filled);
  ASSERT_GT(terrainTextureCount, 0);
  for (int32_t i = 0; i < terrainTextureCount; ++i)
    EXPECT_NE(terrainTextures[i], nullptr) << "the terrain's pictures are there again";
}

TEST_F(GameAppDeviceTest, DrawSetsTheProjectionOfTheStateAndTheCameraView) {
  ASSERT_EQ(app.backBufferDesc.width * 3, app.backBufferDesc.height * 4) << "a 4:3 back buffer";
  camera.Reset();
  camera.position = {1, 2, 3};
  camera.forward = {1, 0, 0};
  camera.up = {0, 1, 0};
  camera.right = {0, 0, -1};

  // Near 10, far 14000: q = 14000 / 13990; a 4:3 aspect; 1 / tan(30 degrees)
  // and 1 / tan(36 degrees) as the vertical scales.
  const float q = 14000.0f / 13990.0f;
  const float menus[4][4] = {
      {1.2990381f, 0, 0, 0}, {0, 1.7320508f, 0, 0}, {0, 0, q, 1}, {0, 0, -10 * q, 0}};
  const float race[4][4] = {
      {1.0322864f, 0, 0, 0}, {0, 1.3763819f, 0, 0}, {0, 0, q, 1}, {0, 0, -10 * q, 0}};
  // Looking along +x from (1, 2, 3) with +y up: +x becomes depth, -z the right.
  const float view[4][4] = {{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}, {3, -2, -1, 1}};

  gfx::Matrix m{};
  gameState = STATE_MENUS;
  ASSERT_EQ(app.OnDraw(), platform::S_OK);
  EXPECT_FLOAT_EQ(fieldOfView, 1.0471976f);
  app.device->GetTransform(gfx::TS_PROJECTION, &m);
  ExpectMatrix(m, menus, "menu projection");
  app.device->GetTransform(gfx::TS_VIEW, &m);
  ExpectMatrix(m, view, "view");
  uint32_t zEnable = 0;
  app.device->GetRenderState(gfx::RS_ZENABLE, &zEnable);
  EXPECT_EQ(zEnable, 1u);

  gameState = STATE_RACE;
  ASSERT_EQ(app.OnDraw(), platform::S_OK);
  EXPECT_FLOAT_EQ(fieldOfView, 1.2566371f);
  app.device->GetTransform(gfx::TS_PROJECTION, &m);
  ExpectMatrix(m, race, "race projection");
  gameState = STATE_MENUS;
}

}  // namespace

namespace {

// The game as it starts, keeping the back buffer of the first loading screen
// drawn in full screen.
class FirstLoadingScreenGame : public GameApp {
 public:
  platform::Status OnDeviceCreated() override {
    // The scene loads its pictures onto the game's one device: lend it ours.
    if (!gameApp.device) gameApp.device.reset(device.get());
    platform::Status status = GameApp::OnDeviceCreated();
    device->SetPresentObserver([this](gfx::Device& d) {
      if (d.GetPresentParams().windowed || !shot.empty()) return;
      d.ReadBackBuffer(&shot, &width, &height);
    });
    return status;
  }
  std::vector<uint8_t> shot;
  uint32_t width = 0, height = 0;
};

TEST(GameAppStartTest, FirstFullScreenLoadingScreenFillsTheBackBuffer) {
  StartScriptedClock(400.0);
  if (!gfx::System::Create()) GTEST_SKIP() << "no display to draw on";
  // The loading screen's pictures come from the sample world.
  platform::testing::WorkingFolder inWorld(shell_testing::SampleWorldFolder("game_app_world_"));
  FirstLoadingScreenGame app;
  ASSERT_EQ(app.Create(), platform::S_OK);
  inWorld.Leave();
  ASSERT_EQ(app.width, 800u) << "no full-screen loading screen was presented";
  ASSERT_EQ(app.height, 600u);
  const std::string png =
      (std::filesystem::path(testing::TempDir()) / "first-loading-screen.png").string();
  platform::WritePng(png, app.width, app.height, app.shot);

  // The picture covers the whole buffer, the bottom-right quarter too; drawn
  // at the window's scale it filled only the top-left 400 x 300.
  size_t lit = 0, total = 0;
  for (uint32_t y = 320; y < 560; y += 4) {
    for (uint32_t x = 420; x < 780; x += 4) {
      const uint8_t* p = app.shot.data() + (size_t{y} * app.width + x) * 3;
      lit += p[0] + p[1] + p[2] > 30;
      ++total;
    }
  }
  EXPECT_GT(lit, total * 9 / 10) << "the bottom-right quarter is black; picture in " << png;
  (void)gameApp.device.release();
  app.StopDevice();
  platform::clock::ClearScripted();
}

TEST(GameAppFonts, DeviceHooksGiveTheTwoFontsTheirResourcesAndTakeThemBack) {
  StartScriptedClock(300.0);
  if (!platform::gfx::System::Create()) GTEST_SKIP() << "no display to draw on";
  GameApp app;
  ASSERT_EQ(fontList.size(), 2u);
  EXPECT_STREQ(fontList[0]->faceName, "Tallowmereface");
  EXPECT_EQ(fontList[0]->height, 71u);
  EXPECT_EQ(fontList[0]->flags, 1u);
  EXPECT_STREQ(fontList[1]->faceName, "Impact");
  EXPECT_EQ(fontList[1]->height, 12u);
  EXPECT_EQ(fontList[1]->flags, 4u);

  // The race set-up reads the sample world's track.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(shell_testing::SampleWorldFolder("font_world_"));
  ASSERT_EQ(app.Create(), platform::S_OK);
  std::filesystem::current_path(before);
  for (TextureFont* font : fontList) {
    EXPECT_TRUE(font->texture && font->vertexBuffer) << font->faceName << " is not ready";
  }
  // Text on the game's own device, in the middle of the back buffer.
  app.device->Clear(gfx::CLEAR_TARGET, 0xFF000000, 1.0f, 0);
  app.device->BeginScene();
  EXPECT_EQ(fontList[0]->DrawAligned(400, 250, 1, 1, 0xFFFFFFFF, "Zephrin", TEXT_ALIGN_CENTER, 0),
            platform::S_OK);
  app.device->EndScene();
  std::vector<uint8_t> rgb;
  uint32_t width = 0, height = 0;
  ASSERT_TRUE(app.device->ReadBackBuffer(&rgb, &width, &height));
  int lit = 0;
  for (size_t i = 1; i < rgb.size(); i += 3) lit += rgb[i] > 128;
  EXPECT_GT(lit, 500) << "the title font drew almost nothing";

  // Lost, then destroyed twice, as at the close of the window.
  app.OnDeviceLost();
  app.OnDeviceDestroyed();
  app.OnDeviceDestroyed();
  for (TextureFont* font : fontList) {
    EXPECT_TRUE(!font->texture && !font->vertexBuffer && !font->device)
        << font->faceName << " kept resources";
  }
  platform::clock::ClearScripted();
}

}  // namespace

namespace {

// A game driven through the X server as a player drives it: frames run as the
// game's loop runs them, the pointer and its buttons from xdotool, the
// picture shot from the server.
// The game's own object, which the menus' actions reach, runs it.
class GameThroughXServerTest : public platform::testing::WorkingFolderTest {
 protected:
  void SetUp() override {
    StartScriptedClock(300.0);
    if (!gfx::System::Create()) GTEST_SKIP() << "no display to draw on";
    workingFolder.Enter(shell_testing::SampleWorldFolder("game_through_x_world_"));
    ASSERT_EQ(app.Create(), platform::S_OK);
    std::string why;
    if (!platform::testing::CanDriveXServer(&why)) {
      if (why.find("xdotool") != std::string::npos) FAIL() << why << " (scripts/setup installs it)";
      GTEST_SKIP() << why;
    }
    ASSERT_FALSE(app.windowed);
    mouseDevice.Acquire();
  }
  void TearDown() override {
    platform::testing::HoldButton(false);
    mouseDevice.Unacquire();
    if (app.device) app.StopDevice();
    app.window.reset();
    platform::clock::ClearScripted();
  }

  // One frame of the game's loop: the window's messages, then a frame.
  void Frame() {
    win::Message message;
    while (win::PeekMessage(&message)) win::DispatchMessage(message);
    platform::clock::AdvanceScriptedTime(0.0625);
    app.DrawFrame();
  }
  // Frames until `done` holds; whether it did.
  bool FramesUntil(const std::function<bool()>& done) {
    return platform::testing::WaitFor(done, [&] { Frame(); });
  }

  // The screen point that shows the menus' virtual point (x, y).
  void ScreenPoint(int32_t x, int32_t y, int32_t* screenX, int32_t* screenY) const {
    const gfx::Rect client = platform::testing::ScreenRectOf(*app.window);
    int32_t wx = 0, wy = 0;
    app.device->PictureInWindow().WindowPoint(app.backBufferDesc.width, app.backBufferDesc.height,
                                              static_cast<int32_t>(std::lround(x * screenScaleX)),
                                              static_cast<int32_t>(std::lround(y * screenScaleY)),
                                              &wx, &wy);
    *screenX = client.left + wx;
    *screenY = client.top + wy;
  }
  bool MovePointerTo(int32_t x, int32_t y) {
    int32_t sx = 0, sy = 0;
    ScreenPoint(x, y, &sx, &sy);
    return platform::testing::MovePointer(sx, sy);
  }

  // The brightest channel anywhere on the screen as the server shows it.
  int BrightestOnScreen(const std::string& shot) {
    std::vector<uint8_t> rgb;
    uint32_t w = 0, h = 0;
    if (!platform::testing::ShootScreen(&rgb, &w, &h)) return -1;
    platform::WritePng(shot + ".png", w, h, rgb);
    return rgb.empty() ? -1 : *std::max_element(rgb.begin(), rgb.end());
  }

  GameApp& app = gameApp;
};

// The pointer placed (as a remote desktop or a tablet places it), then moved
// as a mouse moves it, many moves in a row: the cursor stands where the
// pointer points, then goes every unit of the moves.
TEST_F(GameThroughXServerTest, TheCursorFollowsPlacesAndMotionOfThePointer) {
  Frame();
  ASSERT_TRUE(MovePointerTo(500, 375));
  EXPECT_TRUE(FramesUntil([] {
    return std::abs(mouseCursor.x - 500) <= 1 && std::abs(mouseCursor.y - 375) <= 1;
  })) << "the cursor stands at ("
      << mouseCursor.x << ", " << mouseCursor.y << ")";
  ASSERT_TRUE(MovePointerTo(200, 600));
  EXPECT_TRUE(FramesUntil([] {
    return std::abs(mouseCursor.x - 200) <= 1 && std::abs(mouseCursor.y - 600) <= 1;
  })) << "the cursor stands at ("
      << mouseCursor.x << ", " << mouseCursor.y << ")";
  Frame();
  const int32_t x = mouseCursor.x, y = mouseCursor.y;
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(platform::testing::MovePointerBy(10, -5));
  EXPECT_TRUE(FramesUntil([&] { return mouseCursor.x == x + 80 && mouseCursor.y == y - 40; }))
      << "after eight moves of (10, -5) from (" << x << ", " << y << ") the cursor stands at ("
      << mouseCursor.x << ", " << mouseCursor.y << ")";
  ASSERT_TRUE(platform::testing::MovePointerBy(-5000, 5000));
  EXPECT_TRUE(FramesUntil([] { return mouseCursor.x == 10 && mouseCursor.y == 740; }))
      << "held at the screen's corner, the cursor stands at (" << mouseCursor.x << ", "
      << mouseCursor.y << ")";
}

// The options screen of a game started at the first-run brightness: the
// knob dragged with the pointer to its left end darkens what the server
// shows at once, half way back brightens it half way, to its right end
// fully again.
TEST_F(GameThroughXServerTest, TheBrightnessKnobDarkensAndBrightensTheScreenAtOnce) {
  ASSERT_EQ(app.gammaStep, 255);
  ShowOptionsMenu();
  Frame();
  Frame();
  const int before = BrightestOnScreen("brightness_255");
  EXPECT_GE(before, 240) << "the options screen at brightness 255";
  const Slider& knob = *OptionsShown().brightness;
  auto drag = [&](int32_t toX) {
    const int32_t y = knob.knob.y + knob.knob.height / 2;
    ASSERT_TRUE(MovePointerTo(knob.knob.x + knob.knob.width / 2, y));
    ASSERT_TRUE(FramesUntil([&] { return knob.knob.Contains(mouseCursor.x, mouseCursor.y); }))
        << "the cursor never came over the knob";
    ASSERT_TRUE(platform::testing::HoldButton(true));
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_TRUE(MovePointerTo(toX, y));
    ASSERT_TRUE(FramesUntil([&] { return std::abs(mouseCursor.x - toX) <= 1; }));
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_TRUE(platform::testing::HoldButton(false));
    for (int i = 0; i < 3; ++i) Frame();
  };
  drag(300);
  EXPECT_EQ(app.gammaStep, 100);
  const int dark = BrightestOnScreen("brightness_100");
  EXPECT_LE(dark, 100) << "every level goes through the ramp of step 100 (white shows as 99)";
  drag(575);  // half way: a step of 177, white at 175
  EXPECT_NEAR(app.gammaStep, 177, 2);
  const int half = BrightestOnScreen("brightness_177");
  EXPECT_NEAR(half, 175, 4) << "through the second ramp of the drags";
  drag(800);
  EXPECT_EQ(app.gammaStep, 255);
  EXPECT_GE(BrightestOnScreen("brightness_255_again"), before - 2);
}

}  // namespace
