// The error words on Windows. The C runtime's strerror knows only the oldest errno values, so
// the layer's own words stand here: those of the errors both systems share read as on Linux
// (the outputs of quarn-find.exe and quarn-find compare equal), the rest say what Windows means.
#include <cerrno>
#include <string_view>

#include "shell/folder_error_text.h"

namespace quarn {

std::string FolderErrorText(FolderError error) {
  struct Words {
    FolderError error;
    std::string_view text;
  };
  static constexpr Words kWords[] = {
      {ENOENT, "No such file or directory"},
      {ENOTDIR, "Not a directory"},
      {EACCES, "Permission denied"},
      {ENAMETOOLONG, "File name too long"},
      {EMFILE, "Too many open files"},
      {ENOMEM, "Cannot allocate memory"},
      {EINVAL, "Invalid file or folder name"},
      {ENETUNREACH, "Network path not found"},
      {ENODEV, "Drive not ready"},
  };
  for (const Words& words : kWords) {
    if (words.error == error) return std::string(words.text);
  }
  return "Input/output error";
}

}  // namespace quarn
