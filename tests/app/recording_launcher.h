// A launcher that records what the windows would start instead of starting it.
#pragma once

#include <string>
#include <vector>

#include "app/shell_launcher.h"
#include "shell/launcher.h"

namespace quarn {

// Which action a launch was.
enum class LaunchKind { kOpenFile, kShowInFileManager, kOpenUrl };

// One recorded launch: the action and its target, byte for byte.
struct Launch {
  LaunchKind kind;
  std::string target;
  bool operator==(const Launch&) const = default;
};

inline void PrintTo(const Launch& launch, std::ostream* out) {
  static const char* const kNames[] = {"OpenFile", "ShowInFileManager", "OpenUrl"};
  *out << kNames[static_cast<int>(launch.kind)] << "(\"" << launch.target << "\")";
}

// Records every launch; ShowInFileManager throws `showError` when one is set.
class RecordingLauncher : public Launcher {
 public:
  void OpenFile(const std::string& path) override {
    launches.push_back({LaunchKind::kOpenFile, path});
  }
  void ShowInFileManager(const std::string& path) override {
    launches.push_back({LaunchKind::kShowInFileManager, path});
    if (!showError.empty()) throw LaunchError(showError);
  }
  void OpenUrl(const std::string& url) override { launches.push_back({LaunchKind::kOpenUrl, url}); }

  std::vector<Launch> launches;
  std::string showError;
};

// Puts a RecordingLauncher in place for as long as it lives.
class ScopedRecordingLauncher : public RecordingLauncher {
 public:
  ScopedRecordingLauncher() { SetLauncher(this); }
  ~ScopedRecordingLauncher() override { SetLauncher(nullptr); }
};

}  // namespace quarn
