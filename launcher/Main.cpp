// The launcher program's entry point: checks the machine, then starts the
// game beside it.
#include <filesystem>
#include <system_error>

#include "devtools/Environment.h"
#include "launcher/Launcher.h"
#include "platform/emu/win/MessageBox.h"

int main() {
  ApplyPlatformEnvironment();
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !self.is_absolute()) {
    platform::win::ShowMessageBox("Zephrin",
                                  "The launcher could not find its own folder.\n" + error.message(),
                                  platform::win::MB_ICONERROR);
    return 1;
  }
  const auto checks = platform::CreateMachineChecks();
  return launcher::LauncherMain(*checks, self);
}
