// The launcher the windows use, replaceable so tests can record what would be started.
#pragma once

#include <QString>
#include <string>

#include "shell/launcher.h"

namespace quarn {

// The launcher in use: the platform's one unless SetLauncher put another in place. Either
// tells the failures of the programs it starts in a notice box on the window's thread, and is
// given the startup id of the last input (StartupIdOfLastInput) for the action that follows.
Launcher& ShellLauncher();

// Puts `launcher` in place of the platform's launcher (nullptr brings that one back); returns
// the launcher it replaces, nullptr for the platform's.
Launcher* SetLauncher(Launcher* launcher);

// Starts watching the application's key and mouse input for its time; once, after the
// application object exists.
void TrackInputTime();

// The startup id of the last key or mouse input: "_TIME" and its time; empty before any input
// or where the window system wants other tokens (Wayland).
std::string StartupIdOfLastInput();

// The notice for a started program's failure: "Cannot open TARGET: REASON".
QString LaunchFailureText(const std::string& target, const std::string& reason);

}  // namespace quarn
