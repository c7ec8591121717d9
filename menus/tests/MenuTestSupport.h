#pragma once

// A fixture for the menu tests: each test runs in an empty world folder of
// its own holding the image-list files it writes, with the first-run
// settings, no sounds playing, the screens empty and the scale of an
// 800 x 600 back buffer.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "data/GameSettings.h"
#include "hub/testing/Globals.h"
#include "menus/MenuFrame.h"
#include "menus/widgets/MenuScreen.h"
#include "platform/emu/Input.h"
#include "platform/testing/TestFolder.h"
#include "race/GameApp.h"
#include "scene/ScreenSprite.h"
#include "shell/SoundBank.h"
#include "shell/TextureFont.h"
#include "shell/TextureNameList.h"

// A font that needs no device: every glyph measures `glyphWidth` x
// `glyphHeight` pixels at scale 1.
inline std::unique_ptr<TextureFont> MeasuringFont(float glyphWidth, float glyphHeight) {
  auto font = std::make_unique<TextureFont>("measuring", 12, 0);
  font->textureWidth = font->textureHeight = 1024;  // glyph sizes stay exact in binary
  font->textScale = 1.0f;
  for (float* glyph : font->glyphCoords) {
    glyph[0] = glyph[1] = 0.0f;
    glyph[2] = glyphWidth / 1024.0f;
    glyph[3] = glyphHeight / 1024.0f;
  }
  return font;
}

class MenuTest : public platform::testing::WorkingFolderTest {
 protected:
  void SetUp() override {
    EnterFreshFolder("menus_", {"int"});
    shell_testing::ResetGlobals();
    gameApp.volumeLevel = 100;
    screenScaleX = screenScaleY = 0.8f;
    platform::input::scripted::ReleaseKeys();
    ClearScreens();
  }

  void TearDown() override {
    ClearScreens();
    shell_testing::ResetGlobals();
    particleTextureNames.Release(particleTextureCount, particleTextures);
    platform::input::scripted::ReleaseKeys();
    widgetTextureNames.Release(widgetTextureCount, widgetTextures);
  }

  static void ClearScreens() {
    for (int32_t id : MenuScreenTable::SCREEN_START_ORDER) {
      MenuScreen* screen = menuScreens.Find(id);
      screen->Clear();
      screen->frameHook = nullptr;
      screen->skipNextUpdate = 0;
      screen->active = 1;
    }
  }

  // Writes an image-list file into "int".
  void WriteList(const std::string& name, const std::string& text) {
    std::ofstream(world / "int" / name, std::ios::binary) << text;
  }

  // The four lists the check boxes and radio buttons reload.
  void WriteToggleLists() {
    WriteList("check_full.int", "onFree cf onMouse cf onClick cf");
    WriteList("check_free.int", "onFree xf onMouse xf onClick xf");
    WriteList("radio_full.int", "onFree rf onMouse rf onClick rf");
    WriteList("radio_free.int", "onFree ro onMouse ro onClick ro");
  }
};
