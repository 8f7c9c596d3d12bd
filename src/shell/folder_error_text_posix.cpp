// The error words on Linux: the C library's own.
#include <cstring>

#include "shell/folder_error_text.h"

namespace quarn {

std::string FolderErrorText(FolderError error) {
  return std::strerror(error);
}

}  // namespace quarn
