#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/emu/gfx/System.h"
#include "shell/AppShell.h"
#include "shell/DeviceDialog.h"

namespace gfx = platform::gfx;
namespace ui = platform::ui;

namespace {

ModeRecord Mode(uint32_t width, uint32_t height, gfx::Format format) {
  ModeRecord mode;
  mode.width = width;
  mode.height = height;
  mode.format = format;
  return mode;
}

// Two adapters of two devices each, over a display whose off-screen target
// offers `sampleCounts`.
class DeviceDialogTest : public testing::Test {
 protected:
  void Build(std::vector<uint32_t> sampleCounts) {
    gfx::TestDisplay display;
    display.sampleCounts = std::move(sampleCounts);
    app.direct3D = gfx::System::CreateForTesting(display);
    app.adapterCount = 2;
    app.currentAdapter = 0;
    for (uint32_t a = 0; a < 2; ++a) {
      AdapterRecord& adapter = app.adapters[a];
      adapter = AdapterRecord{};
      std::snprintf(adapter.identifier.description, sizeof adapter.identifier.description,
                    "Adapter %u", a);
      adapter.desktopMode = {1024, 768, 60, gfx::FMT_X8R8G8B8};
      adapter.deviceCount = 2;
      for (uint32_t d = 0; d < 2; ++d) {
        DeviceRecord& record = adapter.devices[d];
        record.description = d == 0 ? "HAL" : "REF";
        record.canDoWindowed = d == 0;
        record.modes = {Mode(640, 480, gfx::FMT_R5G6B5), Mode(800, 600, gfx::FMT_R5G6B5),
                        Mode(800, 600, gfx::FMT_X8R8G8B8)};
        record.windowed = d == 0;
      }
    }
    // Adapter 1 was left on its second device in its last mode.
    app.adapters[1].currentDevice = 1;
    app.adapters[1].devices[1].currentMode = 2;
  }

  // Opens the dialog and runs `script`, answering the dialog's result.
  intptr_t Run(const std::string& script) {
    dialog = std::make_unique<ui::Dialog>(SelectDeviceDialog(), DeviceDialogProc,
                                          reinterpret_cast<intptr_t>(&app));
    dialog->Send(ui::WM_INITDIALOG, 0, dialog->Param());
    testing::internal::CaptureStderr();
    ui::RunScriptedDialog(*dialog, script);
    testing::internal::GetCapturedStderr();
    return dialog->Result();
  }

  std::vector<std::string> Items(uint32_t id) const {
    std::vector<std::string> items;
    for (intptr_t i = 0; i < dialog->GetCount(id); ++i) items.push_back(dialog->GetItemText(id, i));
    return items;
  }
  const DeviceRecord& Current() const {
    const AdapterRecord& adapter = app.adapters[app.currentAdapter];
    return adapter.devices[adapter.currentDevice];
  }

  AppShell app;
  std::unique_ptr<ui::Dialog> dialog;
};

TEST_F(DeviceDialogTest, CommandsChangeTheWorkingChoiceAndOkStoresOnlyAChange) {
  struct Case {
    const char* script;
    intptr_t result;
    uint32_t adapter, device, mode;
    bool windowed;
    uint32_t multisampleType;
  };
  const Case cases[] = {
      {"OK", ui::IDCANCEL, 0, 0, 0, true, 0},
      {"Cancel", ui::IDCANCEL, 0, 0, 0, true, 0},
      // Changes undone before OK leave nothing to store.
      {"1018 1016 OK", ui::IDCANCEL, 0, 0, 0, true, 0},
      {"1018 1003=2 OK", ui::IDOK, 0, 0, 2, false, 0},
      {"1018 1003=2 Cancel", ui::IDCANCEL, 0, 0, 0, true, 0},
      // Another adapter brings its own current device and mode.
      {"1002=1 OK", ui::IDOK, 1, 1, 2, false, 0},
      {"1005=1 OK", ui::IDOK, 0, 0, 0, true, 4},
      // The mode list is disabled in a window.
      {"1003=1 OK", ui::IDCANCEL, 0, 0, 0, true, 0},
  };
  for (const Case& c : cases) {
    Build({4});
    EXPECT_EQ(Run(c.script), c.result) << c.script;
    EXPECT_EQ(app.currentAdapter, c.adapter) << c.script;
    EXPECT_EQ(app.adapters[app.currentAdapter].currentDevice, c.device) << c.script;
    EXPECT_EQ(Current().currentMode, c.mode) << c.script;
    EXPECT_EQ(Current().windowed, c.windowed) << c.script;
    EXPECT_EQ(Current().multisampleType, c.multisampleType) << c.script;
  }
}

TEST_F(DeviceDialogTest, ListsShowTheRecordsAndSelectTheWorkingChoice) {
  Build({4});
  Run("1002=1");
  EXPECT_EQ(Items(IDC_ADAPTER_COMBO), (std::vector<std::string>{"Adapter 0", "Adapter 1"}));
  EXPECT_EQ(Items(IDC_DEVICE_COMBO), (std::vector<std::string>{"HAL", "REF"}));
  EXPECT_EQ(Items(IDC_FULLSCREENMODES_COMBO),
            (std::vector<std::string>{"640 x 480 x 16", "800 x 600 x 16", "800 x 600 x 32"}));
  // The script ended the dialog with Esc after the pick: the lists stay as filled.
  EXPECT_EQ(dialog->GetCurSel(IDC_ADAPTER_COMBO), 1);
  EXPECT_EQ(dialog->GetCurSel(IDC_DEVICE_COMBO), 1);
  EXPECT_EQ(dialog->GetCurSel(IDC_FULLSCREENMODES_COMBO), 2);
  EXPECT_EQ(Items(IDC_MULTISAMPLE_COMBO), (std::vector<std::string>{"none", "4 samples"}));
  EXPECT_EQ(dialog->GetItemData(IDC_MULTISAMPLE_COMBO, 1), 4);
  EXPECT_TRUE(dialog->IsControlEnabled(IDC_MULTISAMPLE_COMBO));
  // The reference device cannot render into a window and runs full screen.
  EXPECT_FALSE(dialog->IsControlEnabled(IDC_WINDOW));
  EXPECT_TRUE(dialog->IsControlEnabled(IDC_FULLSCREENMODES_COMBO));
  EXPECT_TRUE(dialog->IsButtonChecked(IDC_FULLSCREEN));
  EXPECT_FALSE(dialog->IsButtonChecked(IDC_WINDOW));
}

TEST_F(DeviceDialogTest, MultisampleTypesAreAskedFromNoneAndTwoToSixteen) {
  std::vector<uint32_t> all;
  for (uint32_t n = 1; n <= 16; ++n) all.push_back(n);
  Build(all);
  Run("");
  std::vector<std::string> expected = {"none"};
  for (int n = 2; n <= 16; ++n) expected.push_back(std::to_string(n) + " samples");
  EXPECT_EQ(Items(IDC_MULTISAMPLE_COMBO), expected);

  // Only "none": the list is disabled.
  Build({});
  Run("");
  EXPECT_EQ(Items(IDC_MULTISAMPLE_COMBO), std::vector<std::string>{"none"});
  EXPECT_FALSE(dialog->IsControlEnabled(IDC_MULTISAMPLE_COMBO));
}

TEST_F(DeviceDialogTest, AWorkingTypeNoLongerOfferedFallsBackToNone) {
  Build({4});
  app.adapters[0].devices[0].multisampleType = 8;
  Run("");
  EXPECT_EQ(dialog->GetCurSel(IDC_MULTISAMPLE_COMBO), 0);
  EXPECT_EQ(dialog->GetItemText(IDC_MULTISAMPLE_COMBO, 0), "none");
}

TEST_F(DeviceDialogTest, AWindowAsksWithTheDesktopFormatAndFullScreenWithTheModes) {
  // A desktop format no back buffer can have: nothing is offered in a window.
  Build({4});
  app.adapters[0].desktopMode.format = gfx::FMT_UNKNOWN;
  Run("");
  EXPECT_EQ(dialog->GetCount(IDC_MULTISAMPLE_COMBO), 0);
  Run("1018");
  EXPECT_EQ(Items(IDC_MULTISAMPLE_COMBO), (std::vector<std::string>{"none", "4 samples"}));
}

}  // namespace
