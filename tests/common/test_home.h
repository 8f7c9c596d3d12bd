// The user's folders the window shows, as the tests' fixture sets them up: on Linux the
// Documents folder under the test's own HOME (made by the window when missing); on Windows the
// known folders (tests/win32/common/test_home.h), which no environment variable moves.
#pragma once

#include <filesystem>
#include <string>

namespace quarn {

// The Documents folder the window starts in, given the fixture's home folder `home`.
inline std::string TestDocumentsFolder(const std::filesystem::path& home) {
  return (home / "Documents").string();
}

}  // namespace quarn
