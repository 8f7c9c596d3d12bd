// The launcher of freedesktop.org desktops: xdg-open and the FileManager1 D-Bus service.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "shell/launcher.h"

namespace quarn {

// Starts a program with an argument list (argv[1] on) and tells `ended` its exit status when
// it ends; false when it cannot be started.
using ProgramStarter = std::function<bool(
    const std::string& program, const std::vector<std::string>& arguments, ProgramEnded ended)>;

// Why the opener failed, as the user is told, for an `exitStatus` that is a failure of the opener
// itself (a missing file, no program for the type, no start); empty for any other status, as
// for one passed on from the program the opener ran.
std::string OpenerFailureReason(int exitStatus);

// Opens files and pages with the desktop's opener and shows files through the session bus's
// org.freedesktop.FileManager1 service.
class FreedesktopLauncher : public Launcher {
 public:
  // `start` starts the opener; `busAddress` names the bus of the file manager (empty: the
  // session bus); a file manager that has not answered after `fileManagerTimeout` is given up.
  FreedesktopLauncher(ProgramStarter start, std::string busAddress,
                      std::chrono::milliseconds fileManagerTimeout);
  ~FreedesktopLauncher() override;

  void OpenFile(const std::string& path) override;
  void ShowInFileManager(const std::string& path) override;
  void OpenUrl(const std::string& url) override;

  // The program that opens files, folders and addresses.
  static constexpr const char* kOpener = "xdg-open";

 private:
  // Asks the file manager to show `path` selected; false when none answered with success.
  bool AskFileManager(const std::string& path);
  // Starts the opener on `target`; a failure it ends with goes to the failure handler.
  bool StartOpener(const std::string& target);

  ProgramStarter start_;
  std::string busAddress_;
  std::chrono::milliseconds fileManagerTimeout_;
  std::string connectionName_;
};

}  // namespace quarn
