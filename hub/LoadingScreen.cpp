// The loading screen: the device hooks draw it between their steps, outside
// the frame loop, so that the player sees their progress.
#include "platform/emu/gfx/Device.h"
#include "race/GameApp.h"
#include "scene/ScreenSprite.h"

void GameApp::DrawLoadingScreen(const char* picture, float progress) {
  if (!device || !picture) return;
  const float p = progress;
  ScreenSprite backdrop, bar, barFrame;
  backdrop.Setup(500, 0.9f, 375, 500, 375, picture, 255, 255, 255, 255, 2, 2, 2, device.get());
  // The bar grows from x = 100 to 100 + 800 p.
  bar.Setup(100 + 400 * p, 0.9f, 720, 400 * p, 7, "gun_magic.bmp", 25, 25, 255, 150, 2, 2, 2,
            device.get());
  barFrame.Setup(500, 0.9f, 720, 400, 9, "frame2.tga", 255, 255, 255, 255, 1, 2, 1, device.get());

  device->Clear(platform::gfx::CLEAR_TARGET | platform::gfx::CLEAR_ZBUFFER, 0x00000000, 1.0f, 0);
  device->BeginScene();
  backdrop.Draw(device.get());
  bar.Draw(device.get());
  barFrame.Draw(device.get());
  device->EndScene();
  device->Present();
}
