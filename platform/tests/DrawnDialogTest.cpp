#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/Screenshot.h"
#include "platform/testing/RenderFixture.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DrawnDialog.h"
#include "platform/win/Window.h"

namespace gfx = platform::gfx;
namespace ui = platform::ui;
namespace win = platform::win;
using platform::testing::Rgb;
using ui::DialogControl;

namespace {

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
  void Press(int virtualKey) { win::inject::PushKeyPress(fixture.window(), virtualKey, 0); }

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
  EXPECT_TRUE(Near(Pixel(list.left + 3, list.top + 3), white));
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
  EXPECT_GT(inkIn(list, black), 15) << "the selected item \"alpha\"";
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

}  // namespace
