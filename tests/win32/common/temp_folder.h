// The Windows twin of tests/common/temp_folder.h, found first on the include path of the
// Windows test programs: a fresh folder under the user's temporary folder (TMP or TEMP, as
// Windows reads them), removed with everything in it; paths in UTF-8 with "\" between their
// parts. Every step of making a tree is checked and a failed one ends the test at once.
#pragma once

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace quarn {

// Thrown when a step of making a test's tree fails; GoogleTest reports it with its text and
// ends the test, so a tree is never made somewhere else than in its own folder.
class FixtureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws FixtureError naming the step, its path and the reason, unless `done`.
inline void CheckFixtureStep(bool done, const char* step, const std::string& path,
                             const std::string& reason = "") {
  if (done) return;
  throw FixtureError(std::string("test fixture: ") + step + " \"" + path + "\" failed" +
                     (reason.empty() ? "" : ": " + reason));
}

// The path `utf8` as std::filesystem takes it on Windows.
inline std::filesystem::path NativePath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// Writes `content` to the file `path` (UTF-8; created or emptied first), checked.
inline void WriteTestFile(const std::string& path, const std::string& content = "") {
  std::ofstream file(NativePath(path), std::ios::binary);
  file << content;
  file.close();
  CheckFixtureStep(!file.fail(), "write", path);
}

// Creates a fresh folder under the temporary folder, or throws FixtureError; its path never
// ends in "\".
class TempFolder {
 public:
  TempFolder() {
    static std::atomic<int> count{0};
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    CheckFixtureStep(!error, "temp_directory_path", "", error.message());
    for (int attempt = 0; attempt < 1000 && path_.empty(); ++attempt) {
      const std::filesystem::path candidate =
          base /
          ("quarn-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(count++));
      if (std::filesystem::create_directory(candidate, error)) path_ = Utf8(candidate);
    }
    CheckFixtureStep(!path_.empty(), "create_directory", Utf8(base / "quarn-test-*"),
                     error.message());
  }
  ~TempFolder() {
    std::error_code error;
    if (!path_.empty()) std::filesystem::remove_all(NativePath(path_), error);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& relative) const { return path_ + "\\" + relative; }

  // Creates the file `relative` (its folders must exist) holding `content`.
  void File(const std::string& relative, const std::string& content = "") const {
    WriteTestFile(*this / relative, content);
  }
  // Creates the folder `relative` (its parent must exist).
  void Folder(const std::string& relative) const {
    std::error_code error;
    CheckFixtureStep(std::filesystem::create_directory(NativePath(*this / relative), error),
                     "mkdir", *this / relative, error.message());
  }

 private:
  static std::string Utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
  }

  std::string path_;
};

}  // namespace quarn
