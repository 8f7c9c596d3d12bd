// The X root window that startup-notification messages go to, behind a seam a test fills.
#pragma once

#include <vector>

#include "shell/startup_notification.h"

namespace quarn {

// Takes the client messages of startup notification for the display's window manager.
class StartupRootWindow {
 public:
  virtual ~StartupRootWindow() = default;
  // The number of the X screen whose root window this is.
  virtual int Screen() const = 0;
  // Sends one message's `chunks` (StartupMessageChunks), in order, from one window made for
  // them: the first of type _NET_STARTUP_INFO_BEGIN, the others _NET_STARTUP_INFO.
  virtual void Send(const std::vector<StartupMessageChunk>& chunks) = 0;
};

// The root window of the application's X display; nullptr where the application runs on
// another window system (Wayland, the offscreen platform, Windows).
StartupRootWindow* X11RootWindow();

}  // namespace quarn
