// The base folder as Windows users write it.
#include <algorithm>

#include "shell/typed_folder.h"

namespace quarn {

std::string TypedBaseFolder(std::string text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    text = text.substr(1, text.size() - 2);
  }
  std::replace(text.begin(), text.end(), '/', '\\');
  const bool driveAlone =
      text.size() == 2 && text[1] == ':' &&
      ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
  if (driveAlone) text += '\\';
  return text;
}

}  // namespace quarn
