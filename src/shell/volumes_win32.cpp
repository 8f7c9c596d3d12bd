// The drive buttons on Windows: every logical drive, as "C:\".
#include <windows.h>

#include "shell/volumes.h"
#include "shell/wide_text.h"

namespace quarn {

std::vector<std::string> ListVolumes() {
  std::vector<std::string> volumes;
  const DWORD drives = GetLogicalDrives();
  for (int letter = 0; letter < 26; ++letter) {
    if (drives & (1u << letter))
      volumes.push_back(std::string(1, static_cast<char>('A' + letter)) + ":\\");
  }
  return volumes;
}

}  // namespace quarn
