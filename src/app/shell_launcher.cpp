// The launcher the windows use.
#include "app/shell_launcher.h"

#include <memory>
#include <utility>

namespace quarn {
namespace {

Launcher* installedLauncher = nullptr;

}  // namespace

Launcher& ShellLauncher() {
  static const std::unique_ptr<Launcher> platformLauncher = MakeLauncher();
  return installedLauncher ? *installedLauncher : *platformLauncher;
}

Launcher* SetLauncher(Launcher* launcher) {
  return std::exchange(installedLauncher, launcher);
}

}  // namespace quarn
