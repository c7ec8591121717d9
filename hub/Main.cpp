// The game program's entry point.
#include "devtools/DevControls.h"
#include "devtools/PlayScript.h"
#include "devtools/StartRaceControl.h"
#include "platform/Watchdog.h"
#include "platform/emu/Status.h"
#include "race/GameApp.h"
#include "scene/ModelDraw.h"
#include "shell/Input.h"

namespace {

// The system mouse, read in the background whatever has the focus, and the
// system cursor hidden: the menus draw their own.
void SetUpMouse() {
  if (gameApp.window) gameApp.window->ShowCursor(false);
  mouseDevice.Acquire();
}

}  // namespace

int main() {
  platform::CatchEndSignals();
  ApplyEnvironment();
  CreateModelVertexScratch();
  // A failed start has shown its error (also on stderr) and closed the window.
  if (platform::Failed(gameApp.Create())) return 1;
  SetUpMouse();
  if (const int code = StartPlayScriptFromEnvironment()) {
    gameApp.OnShutdown();
    return code;
  }
  StartRaceFromEnvironment();
  return gameApp.Run();
}
