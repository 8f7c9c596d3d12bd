// Opening files, showing them in the file manager and opening web pages, behind one facade.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

// Raised when an action cannot be carried out at all (for example no program to start).
class LaunchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Told that the program started for `target` (a path or an address) ended with a failure, and
// `reason`, why; called on a thread of the launcher's, never the caller's.
using LaunchFailureHandler =
    std::function<void(const std::string& target, const std::string& reason)>;

// Starts the desktop's programs for the windows' shell actions; paths are bytes, passed on
// unchanged, and absolute (see AbsoluteLaunchPath). Nothing waits for a started program; one
// that ends with a failure is told to the failure handler.
class Launcher {
 public:
  virtual ~Launcher() = default;
  // Sets where the failures of started programs are told; none by default.
  void SetFailureHandler(LaunchFailureHandler handler) { failureHandler_ = std::move(handler); }
  // Sets the startup id of the actions that follow (the "_TIME<timestamp>" form, from the
  // input that asked for them), which lets the desktop bring the window they open to the
  // front; empty: none known.
  void SetStartupId(std::string id) { startupId_ = std::move(id); }

  // Sets the window the actions that follow are asked from (the native handle of the window
  // that asked: a HWND on Windows, which the shell's dialogs belong to); 0: none.
  void SetOwnerWindow(std::uintptr_t window) { ownerWindow_ = window; }
  // Opens the file `path` with the desktop's default application.
  virtual void OpenFile(const std::string& path) = 0;
  // Shows the file `path` selected in the file manager; where no file manager answers, opens
  // the folder that holds it. Throws LaunchError when not even the folder can be opened.
  virtual void ShowInFileManager(const std::string& path) = 0;
  // Opens `url` in the default web browser.
  virtual void OpenUrl(const std::string& url) = 0;

 protected:
  // The handler set by SetFailureHandler; empty when none.
  const LaunchFailureHandler& FailureHandler() const { return failureHandler_; }
  // The id set by SetStartupId.
  const std::string& StartupId() const { return startupId_; }

  // The window set by SetOwnerWindow.
  std::uintptr_t OwnerWindow() const { return ownerWindow_; }

 private:
  LaunchFailureHandler failureHandler_;
  std::string startupId_;
  std::uintptr_t ownerWindow_ = 0;
};

// The name of the "show in folder" action in menus, as the platform calls its file manager.
extern const char* const kShowInFileManagerText;

// The launcher of the platform the program runs on.
std::unique_ptr<Launcher> MakeLauncher();

// `path` made absolute against `workingFolder` (itself absolute); an absolute path stays as it
// is. A relative path (or one beginning with "-") can thus never be taken for an option.
std::string AbsoluteLaunchPath(std::string_view path, std::string_view workingFolder);

// The "file://" URI of the absolute `path`: every byte but the unreserved characters and "/"
// percent-encoded, so any name (blanks, bytes that are not UTF-8) survives.
std::string FileUri(std::string_view path);

// The folder that holds `path`, with its trailing "/"; "/" for a file in the root.
std::string ContainingFolder(std::string_view path);

// The process's working folder; "/" when it cannot be read.
std::string CurrentWorkingFolder();

// Told the exit status of a started program (128 + the signal when a signal ended it).
using ProgramEnded = std::function<void(int exitStatus)>;

// Starts `program` (looked up in PATH when it holds no "/") with `arguments` (argv[1] on),
// in a session of its own and without a shell; false when it cannot be started. A thread of
// its own waits for the program's end, so no zombie stays, and tells `ended` (when set).
bool StartDetached(const std::string& program, const std::vector<std::string>& arguments,
                   ProgramEnded ended = {});

}  // namespace quarn
