// The launcher the windows use.
#include "app/shell_launcher.h"

#include <memory>

namespace quarn {
namespace {

Launcher* installedLauncher = nullptr;

}  // namespace

Launcher& ShellLauncher() {
  static const std::unique_ptr<Launcher> platformLauncher = MakeLauncher();
  return installedLauncher ? *installedLauncher : *platformLauncher;
}

void SetLauncher(Launcher* launcher) {
  installedLauncher = launcher;
}

}  // namespace quarn
