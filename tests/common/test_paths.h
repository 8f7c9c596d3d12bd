// The tests' paths, written with "/", on the platform the tests run on, and the folders the
// window takes as the user's own.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>

#include "search/platform.h"

namespace quarn {

// `path` ("/" between its parts) with the platform's separator: as it is on Linux, each "/"
// a "\" on Windows.
inline std::string PlatformPath(std::string path) {
  std::replace(path.begin(), path.end(), '/', kPathSeparator);
  return path;
}

}  // namespace quarn
