// The attribute options as they read on Windows: the file's attribute bits.
#include "cli/command_line.h"

namespace quarn {

const std::string_view kAttributeOptionsHelp =
    "      --hidden         keep only files with the Hidden attribute\n"
    "      --readonly       keep only files with the ReadOnly attribute\n"
    "      --system         keep only files with the System attribute\n";

}  // namespace quarn
