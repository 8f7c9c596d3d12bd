// The Windows twin of tests/common/test_home.h: the user's folders are the known folders,
// whatever the fixture's HOME says.
#pragma once

#include <filesystem>
#include <string>

#include "shell/user_folders.h"

namespace quarn {

// The Documents folder the window starts in: the known folder Documents (CSIDL_PERSONAL).
inline std::string TestDocumentsFolder(const std::filesystem::path&) {
  return GetSpecialFolderPath(5);
}

}  // namespace quarn
