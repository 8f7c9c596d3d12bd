// On Linux the base folder is read as typed.
#include "shell/typed_folder.h"

namespace quarn {

std::string TypedBaseFolder(std::string text) {
  return text;
}

}  // namespace quarn
