// zephrin-leak-probe [--leak]: runs the launcher's machine checks, which load
// the GL driver, make two contexts and unload the driver again with the
// display, and answers 0 when they reach the game's level. With --leak it
// also loses a block of its own, made while the probe's context is current,
// between its GL calls. The sanitized build's leak test (leak-probe-test)
// runs it both ways.
#include <cstdio>
#include <cstring>
#include <memory>

#include "launcher/Launcher.h"
#include "platform/MachineChecks.h"

namespace {

// Set once the block is made; cleared again, so that nothing holds it.
char* volatile lostBlock = nullptr;

// The machine's own answers, passed through; the texture stages' check also
// loses a block when asked to.
class LeakingChecks : public platform::MachineChecks {
 public:
  explicit LeakingChecks(bool leak) : machine_(platform::CreateMachineChecks()), leak_(leak) {}

  bool StartVideo() override { return machine_->StartVideo(); }
  void StopVideo() override { machine_->StopVideo(); }
  bool HasDisplay() override { return machine_->HasDisplay(); }
  bool OpenWindow() override { return machine_->OpenWindow(); }
  void CloseWindow() override { machine_->CloseWindow(); }
  bool ReadDisplayMode() override { return machine_->ReadDisplayMode(); }
  bool StartInput() override { return machine_->StartInput(); }
  void StopInput() override { machine_->StopInput(); }
  bool ReadInputState() override { return machine_->ReadInputState(); }
  bool OpenGlContext() override { return machine_->OpenGlContext(); }
  void CloseGlContext() override { machine_->CloseGlContext(); }
  bool StartGlContext() override { return machine_->StartGlContext(); }
  bool HasFrameBufferObjects() override { return machine_->HasFrameBufferObjects(); }
  bool HasTextureCombiners() override {
    if (leak_) LoseABlockBetweenTheGlCalls();
    return machine_->HasTextureCombiners();
  }
  bool AnswersSound() override { return machine_->AnswersSound(); }
  bool MakesTextureFormats() override { return machine_->MakesTextureFormats(); }
  bool OpenFontFace() override { return machine_->OpenFontFace(); }
  void CloseFontFace() override { machine_->CloseFontFace(); }

 private:
  void LoseABlockBetweenTheGlCalls() {
    lostBlock = new char[96];
    std::memset(lostBlock, 0x5A, 96);
    lostBlock = nullptr;
  }

  std::unique_ptr<platform::MachineChecks> machine_;
  bool leak_;
};

}  // namespace

int main(int argc, char** argv) {
  const bool leak = argc > 1 && std::strcmp(argv[1], "--leak") == 0;
  uint32_t level = 0;
  {
    LeakingChecks checks(leak);
    level = launcher::ProbeDirectXVersion(checks);
  }
  std::printf("level 0x%x\n", level);
  return level == launcher::LEVEL_GAME ? 0 : 77;
}
