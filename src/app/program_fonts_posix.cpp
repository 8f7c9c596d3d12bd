// The windows' font comes from the system (fonts-dejavu-core).
#include "app/program_fonts.h"

namespace quarn {

void LoadProgramFonts() {}

}  // namespace quarn
