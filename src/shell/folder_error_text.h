// The words for an error of the walk (a folder that could not be opened or listed), as
// quarn-find prints them after the folder's path.
#pragma once

#include <string>

#include "search/folder_source.h"

namespace quarn {

// The reason `error` (errno's numbering, as the folder sources give it) in a few words, as in
// "No such file or directory".
std::string FolderErrorText(FolderError error);

}  // namespace quarn
