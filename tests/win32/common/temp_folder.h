// The Windows twin of tests/common/temp_folder.h, found first on the include path of the
// Windows test programs: a fresh folder under the user's temporary folder, removed with
// everything in it; paths in UTF-8 with "\" between their parts.
#pragma once

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace quarn {

// Creates a fresh folder under the temporary folder; its path never ends in "\".
class TempFolder {
 public:
  TempFolder() {
    static std::atomic<int> count{0};
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 1000 && path_.empty(); ++attempt) {
      const std::filesystem::path candidate =
          base /
          ("quarn-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(count++));
      std::error_code error;
      if (std::filesystem::create_directory(candidate, error)) path_ = Utf8(candidate);
    }
  }
  ~TempFolder() {
    std::error_code error;
    if (!path_.empty()) std::filesystem::remove_all(Native(path_), error);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& relative) const { return path_ + "\\" + relative; }

  // Creates the file `relative` (its folders must exist) holding `content`.
  void File(const std::string& relative, const std::string& content = "") const {
    std::ofstream(Native(*this / relative), std::ios::binary) << content;
  }
  void Folder(const std::string& relative) const {
    std::error_code error;
    std::filesystem::create_directory(Native(*this / relative), error);
  }

 private:
  static std::filesystem::path Native(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
  }
  static std::string Utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
  }

  std::string path_;
};

}  // namespace quarn
