#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Screenshot.h"
#include "platform/emu/Input.h"
#include "platform/emu/ui/Dialog.h"
#include "platform/emu/win/MessageBox.h"
#include "platform/emu/win/Window.h"
#include "platform/testing/RenderFixture.h"
#include "platform/testing/XServer.h"
#include "platform/ui/DrawnDialog.h"

namespace gfx = platform::gfx;
namespace ui = platform::ui;
namespace win = platform::win;
using platform::testing::Rgb;
using ui::DialogControl;

namespace {

gfx::Rect Inset(gfx::Rect r, int32_t by) {
  return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}

constexpr uint32_t LIST = 10, RADIO_ON = 20, RADIO_OFF = 21, GREYED = 30;

// The device dialog's size and face, with one control of each kind.
const ui::DialogTemplate& Layout() {
  static const ui::DialogTemplate layout{
      9,
      "Drawn",
      "MS Shell Dlg",
      8,
      267,
      138,
      {
          {DialogControl::GROUP_BOX, 0, "Rendering device", 5, 5, 200, 45},
          {DialogControl::LABEL, 0, "&Adapter:", 22, 17, 65, 10},
          {DialogControl::DROP_DOWN_LIST, LIST, "", 90, 15, 105, 100},
          {DialogControl::RADIO_BUTTON, RADIO_ON, "Use desktop &window", 10, 62, 85, 15},
          {DialogControl::RADIO_BUTTON, RADIO_OFF, "&Fullscreen mode:", 10, 77, 78, 15},
          {DialogControl::BUTTON, GREYED, "Greyed", 210, 50, 50, 14},
          {DialogControl::DEFAULT_BUTTON, uint32_t(ui::IDOK), "OK", 210, 10, 50, 14},
          {DialogControl::BUTTON, uint32_t(ui::IDCANCEL), "Cancel", 210, 30, 50, 14},
      },
      nullptr,
  };
  return layout;
}

// Every command the procedure got, as "id/notification".
std::vector<std::string> received;

intptr_t Proc(ui::Dialog& dialog, uint32_t message, uintptr_t wParam, intptr_t) {
  if (message == ui::WM_INITDIALOG) {
    for (const char* item : {"alpha", "beta", "gamma"}) dialog.AddString(LIST, item);
    dialog.SetCurSel(LIST, 0);
    dialog.CheckButton(RADIO_ON, true);
    dialog.EnableControl(GREYED, false);
    return 1;
  }
  if (message != ui::WM_COMMAND) return 0;
  const uint32_t id = wParam & 0xFFFF;
  received.push_back(std::to_string(id) + "/" + std::to_string(wParam >> 16));
  if (id == 1 || id == 2) dialog.EndDialog(intptr_t(id));
  return 1;
}

class DrawnDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!fixture.Create(800, 600)) GTEST_SKIP() << fixture.error();
    win::inject::DrainMessages();
    received.clear();
    // The game's frame the dialog opens over.
    fixture.device().Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
    fixture.device().SetPresentObserver([this](gfx::Device& device) {
      shown.emplace_back();
      device.ReadBackBuffer(&shown.back(), nullptr, nullptr);
    });
    dialog = std::make_unique<ui::Dialog>(Layout(), Proc, 0);
    dialog->Send(ui::WM_INITDIALOG, 0, 0);
    drawn = ui::DrawnDialog::Create(*dialog, fixture.device());
    ASSERT_NE(drawn, nullptr) << "no face for the dialog's text";
  }
  void TearDown() override {
    drawn.reset();
    win::inject::DrainMessages();
    fixture.Destroy();
  }

  Rgb Pixel(int32_t x, int32_t y) const {
    const uint8_t* p = &shown.back()[(size_t(y) * 800 + size_t(x)) * 3];
    return {p[0], p[1], p[2]};
  }
  size_t IndexOf(uint32_t id) const {
    for (size_t i = 0; i < Layout().controls.size(); ++i)
      if (Layout().controls[i].id == id) return i;
    return 0;
  }
  // A press and release of the left button over the back buffer's point.
  void Click(int32_t x, int32_t y) {
    int32_t wx = 0, wy = 0;
    drawn->WindowPoint(x, y, &wx, &wy);
    win::inject::PushMouseButton(fixture.window(), 1, true, wx, wy);
    win::inject::PushMouseButton(fixture.window(), 1, false, wx, wy);
  }
  void ClickControl(uint32_t id) {
    const gfx::Rect box = drawn->ControlBox(IndexOf(id));
    Click((box.left + box.right) / 2, (box.top + box.bottom) / 2);
  }
  void Press(int virtualKey, uint32_t modifiers = 0) {
    win::inject::PushKeyPress(fixture.window(), virtualKey, modifiers);
  }

  platform::testing::RenderFixture fixture;
  std::vector<std::vector<uint8_t>> shown;
  std::unique_ptr<ui::Dialog> dialog;
  std::unique_ptr<ui::DrawnDialog> drawn;
};

TEST_F(DrawnDialogTest, ControlsLieWhereTheirDialogUnitsPutThemInTheFacesBaseUnits) {
  drawn->HandleWaitingEvents();
  ASSERT_EQ(shown.size(), 1u) << "the dialog is shown once, before any input";
  platform::WritePng("drawn_dialog.png", 800, 600, shown.back());

  const ui::DialogUnits units = drawn->Units();
  ASSERT_GT(units.baseX, 3);
  ASSERT_GT(units.baseY, 9);
  const gfx::Rect client = drawn->Client(), frame = drawn->Frame();
  EXPECT_EQ(client.right - client.left, ui::MulDiv(267, units.baseX, 4));
  EXPECT_EQ(client.bottom - client.top, ui::MulDiv(138, units.baseY, 8));
  EXPECT_LE(std::abs((frame.left + frame.right) - 800), 1) << "centred across";
  EXPECT_LE(std::abs((frame.top + frame.bottom) - 600), 1) << "centred down";

  for (size_t i = 0; i < Layout().controls.size(); ++i) {
    const DialogControl& c = Layout().controls[i];
    const gfx::Rect want = ui::MapDialogRect(units, c.x, c.y, c.width, c.height);
    const gfx::Rect got = drawn->ControlBox(i);
    EXPECT_EQ(got.left - client.left, want.left) << c.text;
    EXPECT_EQ(got.top - client.top, want.top) << c.text;
    EXPECT_EQ(got.right - client.left, want.right) << c.text;
    if (c.kind != DialogControl::DROP_DOWN_LIST) {
      EXPECT_EQ(got.bottom - client.top, want.bottom) << c.text;
    }
  }

  // The pixels at the boxes' edges: the default button's black frame, a
  // button's face, the list's sunken edge and white field, the group's line.
  const Rgb black{0, 0, 0}, face{0xD4, 0xD0, 0xC8}, shadow{0x80, 0x80, 0x80},
      white{0xFF, 0xFF, 0xFF};
  const gfx::Rect ok = drawn->ControlBox(IndexOf(1));
  EXPECT_TRUE(Near(Pixel(ok.left, (ok.top + ok.bottom) / 2), black));
  EXPECT_TRUE(Near(Pixel(ok.right - 1, ok.top + 3), black));
  EXPECT_TRUE(Near(Pixel(ok.left + 3, ok.top + 3), face));
  const gfx::Rect list = drawn->ControlBox(IndexOf(LIST));
  EXPECT_TRUE(Near(Pixel(list.left, list.top), shadow));
  EXPECT_TRUE(Near(Pixel(list.left + 2, list.top + 2), white));
  // The first control Tab stops at has the focus: the list, its selection lit.
  EXPECT_EQ(drawn->Focus(), LIST);
  EXPECT_TRUE(Near(Pixel(list.left + 4, list.top + 4), Rgb{0x0A, 0x24, 0x6A}));
  const gfx::Rect group = drawn->ControlBox(0);
  EXPECT_TRUE(Near(Pixel(group.left, (group.top + group.bottom) / 2), shadow));
  EXPECT_TRUE(Near(Pixel(group.left + 1, (group.top + group.bottom) / 2), white));
  // Outside the frame the game's picture stays.
  EXPECT_TRUE(Near(Pixel(frame.left - 2, frame.top - 2), Rgb{0x20, 0x30, 0x40}));

  // Text: black ink in the label's box and the list's selection, grey ink
  // only in the greyed button.
  auto inkIn = [&](const gfx::Rect& r, const Rgb& colour) {
    int count = 0;
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x) count += Near(Pixel(x, y), colour, 24) ? 1 : 0;
    return count;
  };
  EXPECT_GT(inkIn(drawn->ControlBox(1), black), 20) << "the label \"Adapter:\"";
  EXPECT_GT(inkIn(Inset(list, 4), white), 15) << "the selected item \"alpha\", lit";
  const gfx::Rect greyed = drawn->ControlBox(IndexOf(GREYED));
  EXPECT_GT(inkIn(greyed, shadow), 15);
  EXPECT_EQ(inkIn({greyed.left + 2, greyed.top + 2, greyed.right - 2, greyed.bottom - 2}, black),
            0);
}

TEST_F(DrawnDialogTest, ClicksAndKeysReachTheProcedureAsCommands) {
  // A click opens the list; Down and Enter pick the next item.
  ClickControl(LIST);
  drawn->HandleWaitingEvents();
  ASSERT_EQ(drawn->OpenList(), LIST);
  EXPECT_EQ(drawn->Highlight(), 0);
  const gfx::Rect open = drawn->ListBox();
  EXPECT_EQ(open.top, drawn->ControlBox(IndexOf(LIST)).bottom) << "dropped below its box";
  EXPECT_TRUE(Near(Pixel(open.left + 3, open.top + 3), Rgb{0x0A, 0x24, 0x6A}))
      << "the selected item is lit";
  platform::WritePng("drawn_dialog_open.png", 800, 600, shown.back());
  EXPECT_TRUE(received.empty()) << "opening a list is no command";

  Press(platform::input::VK_DOWN);
  Press(platform::input::VK_RETURN);
  drawn->HandleWaitingEvents();
  EXPECT_EQ(received, std::vector<std::string>{"10/9"});
  EXPECT_EQ(dialog->GetCurSel(LIST), 1);
  EXPECT_EQ(drawn->OpenList(), 0u);

  // A click on the third row picks it.
  ClickControl(LIST);
  drawn->HandleWaitingEvents();
  const gfx::Rect rows = drawn->ListBox();
  const int32_t row = (rows.bottom - rows.top - 2) / 3;
  Click(rows.left + 10, rows.top + 1 + 2 * row + row / 2);
  drawn->HandleWaitingEvents();
  EXPECT_EQ(dialog->GetCurSel(LIST), 2);

  // A greyed control takes no click; a radio button gets its click.
  received.clear();
  ClickControl(GREYED);
  ClickControl(RADIO_OFF);
  drawn->HandleWaitingEvents();
  EXPECT_EQ(received, std::vector<std::string>{"21/0"});
  EXPECT_TRUE(dialog->IsButtonChecked(RADIO_OFF));
  EXPECT_FALSE(dialog->IsButtonChecked(RADIO_ON));

  // Esc closes an open list first, then the dialog.
  received.clear();
  ClickControl(LIST);
  Press(platform::input::VK_ESCAPE);
  drawn->HandleWaitingEvents();
  EXPECT_TRUE(received.empty());
  EXPECT_FALSE(dialog->Ended());
  Press(platform::input::VK_ESCAPE);
  drawn->Run();
  EXPECT_EQ(received, std::vector<std::string>{"2/0"});
  EXPECT_EQ(dialog->Result(), ui::IDCANCEL);
}

TEST_F(DrawnDialogTest, EnterIsTheDefaultButtonAndTheGameGetsItsStatesBack) {
  gfx::Device& device = fixture.device();
  std::unique_ptr<gfx::Texture> own;
  ASSERT_EQ(device.CreateTexture(4, 4, 1, 0, gfx::FMT_A8R8G8B8, gfx::POOL_MANAGED, &own),
            platform::S_OK);
  device.SetTexture(0, own.get());
  device.SetRenderState(gfx::RS_CULLMODE, gfx::CULL_CW);
  device.SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
  device.SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_ADD);
  device.SetVertexShader(gfx::FVF_XYZ | gfx::FVF_DIFFUSE);

  Press(platform::input::VK_RETURN);
  drawn->Run();
  EXPECT_EQ(received, std::vector<std::string>{"1/0"});
  EXPECT_EQ(dialog->Result(), ui::IDOK);
  ASSERT_FALSE(shown.empty());

  uint32_t value = 0;
  gfx::Texture* texture = nullptr;
  device.GetTexture(0, &texture);
  EXPECT_EQ(texture, own.get());
  device.GetRenderState(gfx::RS_CULLMODE, &value);
  EXPECT_EQ(value, gfx::CULL_CW);
  device.GetRenderState(gfx::RS_ALPHABLENDENABLE, &value);
  EXPECT_EQ(value, 1u);
  device.GetTextureStageState(0, gfx::TSS_COLOROP, &value);
  EXPECT_EQ(value, gfx::TOP_ADD);
  device.GetVertexShader(&value);
  EXPECT_EQ(value, gfx::FVF_XYZ | gfx::FVF_DIFFUSE);
  device.SetTexture(0, nullptr);
}

// The keyboard alone works the dialog as any dialog box: Tab and Shift+Tab
// go round the controls that can take the focus (a radio group once, at its
// checked button; a greyed button never), the arrow keys change the focused
// list's choice or the radio group's, F4 opens a list, Space presses.
TEST_F(DrawnDialogTest, TheKeyboardAloneWorksTheDialog) {
  using namespace platform::input;
  using win::inject::MOD_SHIFT;
  struct Step {
    int key;
    uint32_t modifiers;
    uint32_t focus;       // after the key
    const char* command;  // what the procedure got, "" for nothing
  };
  const Step steps[] = {
      {VK_DOWN, 0, LIST, "10/9"},             // the list's next item
      {VK_UP, 0, LIST, "10/9"},               // and back
      {VK_UP, 0, LIST, ""},                   // nothing before the first
      {VK_TAB, 0, RADIO_ON, ""},              // the radio group, at its checked button
      {VK_DOWN, 0, RADIO_OFF, "21/0"},        // the group's next button, checked
      {VK_RIGHT, 0, RADIO_ON, "20/0"},        // round to the first
      {VK_SPACE, 0, RADIO_ON, "20/0"},        // Space presses it
      {VK_TAB, 0, ui::IDOK, ""},              // past the greyed button
      {VK_TAB, 0, ui::IDCANCEL, ""},          //
      {VK_TAB, 0, LIST, ""},                  // round to the first
      {VK_TAB, MOD_SHIFT, ui::IDCANCEL, ""},  // and back
      {VK_TAB, MOD_SHIFT, ui::IDOK, ""},      //
      {VK_TAB, MOD_SHIFT, RADIO_ON, ""},      //
      {VK_TAB, MOD_SHIFT, LIST, ""},          //
  };
  drawn->HandleWaitingEvents();
  ASSERT_EQ(drawn->Focus(), LIST) << "the first control Tab stops at";
  for (const Step& step : steps) {
    SCOPED_TRACE("key " + std::to_string(step.key) + (step.modifiers ? " with Shift" : ""));
    received.clear();
    Press(step.key, step.modifiers);
    drawn->HandleWaitingEvents();
    EXPECT_EQ(drawn->Focus(), uint32_t(step.focus));
    const std::vector<std::string> want =
        *step.command ? std::vector<std::string>{step.command} : std::vector<std::string>{};
    EXPECT_EQ(received, want);
  }
  EXPECT_TRUE(dialog->IsButtonChecked(RADIO_ON));
  EXPECT_EQ(dialog->GetCurSel(LIST), 0);

  // F4 opens the focused list, Down and Enter pick in it.
  received.clear();
  Press(VK_F1 + 3);
  drawn->HandleWaitingEvents();
  EXPECT_EQ(drawn->OpenList(), LIST);
  Press(VK_DOWN);
  Press(VK_DOWN);
  Press(VK_RETURN);
  drawn->HandleWaitingEvents();
  EXPECT_EQ(dialog->GetCurSel(LIST), 2);
  EXPECT_EQ(received, std::vector<std::string>{"10/9"});

  // The focus is drawn: a dotted frame inside the focused button.
  Press(VK_TAB);
  Press(VK_TAB);
  drawn->HandleWaitingEvents();
  ASSERT_EQ(drawn->Focus(), uint32_t(ui::IDOK));
  const gfx::Rect ok = drawn->ControlBox(IndexOf(ui::IDOK));
  EXPECT_TRUE(Near(Pixel(ok.left + 4, ok.top + 4), Rgb{0, 0, 0})) << "the focus frame";
  EXPECT_TRUE(Near(Pixel(ok.left + 5, ok.top + 4), Rgb{0xD4, 0xD0, 0xC8})) << "dotted";

  // Enter on a focused push button is that button's; elsewhere the default one's.
  received.clear();
  Press(VK_TAB);
  Press(VK_RETURN);
  drawn->Run();
  EXPECT_EQ(received, std::vector<std::string>{"2/0"});
  EXPECT_EQ(dialog->Result(), ui::IDCANCEL);
}

TEST_F(DrawnDialogTest, ClosingTheWindowCancelsAndTheGameStillGetsTheClose) {
  win::inject::PushWindowEvent(fixture.window(), win::inject::WindowEvent::Close);
  drawn->Run();
  EXPECT_EQ(received, std::vector<std::string>{"2/0"});
  drawn.reset();
  bool closed = false;
  win::Message message;
  while (win::PeekMessage(&message)) closed |= message.message == win::WM_CLOSE;
  EXPECT_TRUE(closed) << "the close waits for the game once the dialog is gone";
}

// A full-screen device on a window the X server shows, a dialog over it,
// and the pointer moved and clicked through the server as a mouse moves it.
// Where a window manager refuses full screen, the window keeps its size and
// the picture is in it; without one the window covers the screen itself.
class FullScreenDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::win::SetHeadless(true);
    system = gfx::System::Create();
    std::string why;
    if (!system || !platform::testing::CanDriveXServer(&why)) {
      if (why.find("xdotool") != std::string::npos) FAIL() << why << " (scripts/setup installs it)";
      GTEST_SKIP() << "no X display to drive";
    }
    win::inject::DrainMessages();
    received.clear();
    window = win::Window::Create("full-screen dialog", 400, 300);
    ASSERT_NE(window, nullptr);
    gfx::PresentParams params = platform::testing::TestPresentParams(window.get(), 800, 600);
    params.windowed = false;
    device = platform::testing::CreateTestDevice(*system, &params);
    ASSERT_NE(device, nullptr);
    device->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
    device->SetPresentObserver([this](gfx::Device& d) {
      shown.emplace_back();
      d.ReadBackBuffer(&shown.back(), nullptr, nullptr);
    });
    dialog = std::make_unique<ui::Dialog>(Layout(), Proc, 0);
    dialog->Send(ui::WM_INITDIALOG, 0, 0);
    drawn = ui::DrawnDialog::Create(*dialog, *device);
    ASSERT_NE(drawn, nullptr) << "no face for the dialog's text";
    drawn->HandleWaitingEvents();
  }
  void TearDown() override {
    drawn.reset();
    device.reset();
    window.reset();
    win::inject::DrainMessages();
  }

  // The screen's point that shows the back buffer's point (x, y).
  void ScreenPoint(int32_t x, int32_t y, int32_t* sx, int32_t* sy) const {
    const gfx::Rect client = platform::testing::ScreenRectOf(*window);
    drawn->WindowPoint(x, y, sx, sy);
    *sx += client.left;
    *sy += client.top;
  }
  Rgb Pixel(int32_t x, int32_t y) const {
    const uint8_t* p = &shown.back()[(size_t(y) * 800 + size_t(x)) * 3];
    return {p[0], p[1], p[2]};
  }
  bool Wait(const std::function<bool()>& done) {
    return platform::testing::WaitFor(done, [this] { drawn->HandleWaitingEvents(); });
  }

  std::unique_ptr<gfx::System> system;
  std::unique_ptr<win::Window> window;
  std::unique_ptr<gfx::Device> device;
  std::vector<std::vector<uint8_t>> shown;
  std::unique_ptr<ui::Dialog> dialog;
  std::unique_ptr<ui::DrawnDialog> drawn;
};

TEST_F(FullScreenDialogTest, AClickThroughTheXServerLandsUnderThePointerTheDialogDraws) {
  EXPECT_FALSE(window->ReadsRelativeMotion()) << "the mouse is absolute while the dialog shows";
  // The game's mouse, read before the dialog and after it.
  platform::input::Mouse mouse;
  mouse.Acquire();
  size_t radio = 0;
  while (Layout().controls[radio].id != RADIO_OFF) ++radio;
  const gfx::Rect box = drawn->ControlBox(radio);
  const int32_t x = box.left + 5, y = (box.top + box.bottom) / 2;
  int32_t sx = 0, sy = 0;
  ScreenPoint(x, y, &sx, &sy);
  ASSERT_TRUE(platform::testing::MovePointer(sx, sy));
  EXPECT_TRUE(Wait([&] {
    return std::abs(drawn->PointerX() - x) <= 2 && std::abs(drawn->PointerY() - y) <= 2;
  })) << "the pointer is at "
      << drawn->PointerX() << ", " << drawn->PointerY() << ", not " << x << ", " << y;
  ASSERT_FALSE(shown.empty());
  platform::WritePng("drawn_dialog_full_screen.png", 800, 600, shown.back());
  const int32_t px = drawn->PointerX(), py = drawn->PointerY();
  EXPECT_TRUE(Near(Pixel(px, py + 1), Rgb{0, 0, 0})) << "the pointer's outline is drawn";
  EXPECT_TRUE(Near(Pixel(px + 1, py + 3), Rgb{255, 255, 255})) << "and its inside";

  ASSERT_TRUE(platform::testing::ClickButton(1));
  EXPECT_TRUE(Wait([] { return !received.empty(); })) << "the click came";
  EXPECT_EQ(received, std::vector<std::string>{"21/0"}) << "the click is on the button under it";
  EXPECT_TRUE(dialog->IsButtonChecked(RADIO_OFF));

  drawn.reset();
  EXPECT_EQ(window->ReadsRelativeMotion(), window->CoversDisplay())
      << "once the dialog is gone, full screen reads the mouse's motion again, unless the window "
         "manager refused it";
  platform::input::MouseState motion{};
  ASSERT_TRUE(mouse.GetState(&motion));
  EXPECT_EQ(motion.x, 0) << "the pointer's way to the dialog's button is not the game's motion";
  EXPECT_EQ(motion.y, 0);
}

}  // namespace
