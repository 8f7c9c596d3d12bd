// The launcher the windows use, replaceable so tests can record what would be started.
#pragma once

#include "shell/launcher.h"

namespace quarn {

// The launcher in use: the platform's one unless SetLauncher put another in place.
Launcher& ShellLauncher();

// Puts `launcher` in place of the platform's launcher (nullptr brings that one back); returns
// the launcher it replaces, nullptr for the platform's.
Launcher* SetLauncher(Launcher* launcher);

}  // namespace quarn
