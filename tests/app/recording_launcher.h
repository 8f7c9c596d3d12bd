// A launcher that records what the windows would start instead of starting it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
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

// Records every launch and the startup id and owner window it was given; ShowInFileManager throws
// `showError` when one is set.
class RecordingLauncher : public Launcher {
 public:
  void OpenFile(const std::string& path) override { Record({LaunchKind::kOpenFile, path}); }
  void ShowInFileManager(const std::string& path) override {
    Record({LaunchKind::kShowInFileManager, path});
    if (!showError.empty()) throw LaunchError(showError);
  }
  void OpenUrl(const std::string& url) override { Record({LaunchKind::kOpenUrl, url}); }

  std::vector<Launch> launches;
  std::vector<std::string> startupIds;  // one a launch
  std::vector<std::uintptr_t> owners;   // one a launch: the window the shell's dialogs belong to
  std::string showError;

 private:
  void Record(Launch launch) {
    launches.push_back(std::move(launch));
    startupIds.push_back(StartupId());
    owners.push_back(OwnerWindow());
  }
};

// Puts a RecordingLauncher in place for as long as it lives, then the one it replaced.
class ScopedRecordingLauncher : public RecordingLauncher {
 public:
  ScopedRecordingLauncher() : previous_(SetLauncher(this)) {}
  ~ScopedRecordingLauncher() override { SetLauncher(previous_); }

 private:
  Launcher* previous_;
};

// The launcher of every GUI test outside a ScopedRecordingLauncher: a test that reaches it
// fails, and nothing is started (the platform's launcher would start the desktop's opener
// and file manager).
class RefusingLauncher : public Launcher {
 public:
  void OpenFile(const std::string& path) override { Refuse("OpenFile", path); }
  void ShowInFileManager(const std::string& path) override { Refuse("ShowInFileManager", path); }
  void OpenUrl(const std::string& url) override { Refuse("OpenUrl", url); }

  int refused = 0;

 private:
  void Refuse(const char* action, const std::string& target) {
    ++refused;
    ADD_FAILURE() << action << "(\"" << target << "\") reached the launcher of the test program";
  }
};

// The session bus address of the GUI tests: nothing listens there, so neither Qt nor the
// launcher can reach (or start, by autolaunch on the display) a real session bus.
inline constexpr const char* kDeadBusAddress = "unix:path=/nonexistent/quarn-tests/no-bus";

}  // namespace quarn
