// The launcher the windows use, replaceable so tests can record what would be started.
#pragma once

#include <QString>
#include <chrono>
#include <string>

#include "app/startup_root_window.h"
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

// The startup id of the last key or mouse input, for the action that input asked for. On an
// X display it begins a startup sequence ("quarn-PID-HOST-N_TIME<time>", announced on the
// root window with its time, as GIO's launch contexts do: openbox takes a launch's time only
// from such a sequence); with no root window to tell it is "_TIME" and the time. Empty before
// any input or where the window system wants other tokens (Wayland).
std::string StartupIdOfLastInput();

// Puts `root` in place of the X display's root window for the startup sequences (nullptr
// brings that one back); returns the one it replaces, nullptr for the display's.
StartupRootWindow* SetStartupRootWindow(StartupRootWindow* root);

// How long a startup sequence stays open before it is ended ("remove:"), when the program
// started does not end it as its window shows.
extern std::chrono::milliseconds StartupSequenceTimeout;

// The notice for a started program's failure: "Cannot open TARGET: REASON".
QString LaunchFailureText(const std::string& target, const std::string& reason);

}  // namespace quarn
