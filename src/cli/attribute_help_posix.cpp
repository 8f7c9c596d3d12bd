// The attribute options as they read on Linux: a leading ".", the write permission bits and
// the file type stand for the hidden, read-only and system attributes.
#include "cli/command_line.h"

namespace quarn {

const std::string_view kAttributeOptionsHelp =
    "      --hidden         keep only hidden files (names beginning with '.')\n"
    "      --readonly       keep only files without any write permission\n"
    "      --system         keep only special files (devices, FIFOs, sockets)\n";

}  // namespace quarn
