// The Windows launcher: the shell's "open" verb and the file manager with the file selected.
// Windows only.
#pragma once

#include <string>

#include "shell/launcher.h"

namespace quarn {

// What the user is told of a failure of the shell itself: ShellExecuteW's `result`, 32 or
// less (no association, file not found, access denied, out of memory and the like).
std::string ShellFailureReason(int result);

// ShellExecuteW "open" for files and pages (SW_SHOW, the owner window as set, a failure of the
// shell told to the failure handler); SHOpenFolderAndSelectItems for "show in folder", the
// containing folder opened (SW_SHOWNORMAL) where the file cannot be selected.
class Win32Launcher : public Launcher {
 public:
  void OpenFile(const std::string& path) override;
  void ShowInFileManager(const std::string& path) override;
  void OpenUrl(const std::string& url) override;

 private:
  // The shell's "open" of `target` with show command `show`; false (and the failure told)
  // when the shell refused.
  bool ShellOpen(const std::string& target, int show);
};

}  // namespace quarn
