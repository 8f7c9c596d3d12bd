// The Windows launcher: the shell's "open" verb and the file manager with the file selected.
// Windows only.
#pragma once

#include "shell/launcher.h"

namespace quarn {

// ShellExecuteW "open" for files and pages; SHOpenFolderAndSelectItems for "show in folder",
// the containing folder opened where the file cannot be selected.
class Win32Launcher : public Launcher {
 public:
  void OpenFile(const std::string& path) override;
  void ShowInFileManager(const std::string& path) override;
  void OpenUrl(const std::string& url) override;
};

}  // namespace quarn
