// Windows has no X root window: what opens comes to the front by the shell's own rules.
#include "app/startup_root_window.h"

namespace quarn {

StartupRootWindow* X11RootWindow() {
  return nullptr;
}

}  // namespace quarn
