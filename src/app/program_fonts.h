// The fonts the windows are laid out in, where the system may not have them.
#pragma once

namespace quarn {

// Makes the windows' font (DejaVu Sans) available to this process: on Windows from the copy
// built into the program, elsewhere from the system (a dependency of the package). Called once,
// after the application object is made and before any window.
void LoadProgramFonts();

}  // namespace quarn
