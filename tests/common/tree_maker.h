// Makes a test's tree on real folders from its table of entries (Linux: files, folders, links,
// FIFOs, times, permission bits); every step is checked, and one that fails ends the test
// (FixtureError), so nothing is made outside the test's folder. tests/win32/common holds the
// Windows twin.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "common/tree_step.h"

namespace quarn {

// Makes `steps` under `root` (a folder inside `temp`, made here when missing), in order; the
// permission bits last, the deepest entry first, so a closed folder's contents are made too.
inline void MakeTree(const TempFolder& temp, const std::string& root,
                     const std::vector<TreeStep>& steps) {
  const std::string folder = root.empty() ? temp.Path() : temp / root;
  struct stat info {};
  if (!root.empty() && lstat(folder.c_str(), &info) != 0) temp.Folder(root);
  for (const TreeStep& step : steps) {
    const std::string path = folder + "/" + step.path;
    switch (step.kind) {
      case 'f':
        WriteTestFile(path, step.target);
        break;
      case 'd':
        CheckFixtureStep(mkdir(path.c_str(), 0755) == 0, "mkdir", path);
        break;
      case 'l': {
        const std::string target = step.target == "@" ? folder : step.target;
        CheckFixtureStep(symlink(target.c_str(), path.c_str()) == 0, "symlink", path);
        break;
      }
      case 'p':
        CheckFixtureStep(mkfifo(path.c_str(), 0644) == 0, "mkfifo", path);
        break;
      default:
        throw FixtureError("test fixture: unknown tree step '" + std::string(1, step.kind) + "'");
    }
    if (step.time != 0) {
      const timespec times[2] = {{step.time, 0}, {step.time, 0}};
      CheckFixtureStep(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0,
                       "utimensat", path);
    }
  }
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
    if (step->mode < 0) continue;
    const std::string path = folder + "/" + step->path;
    CheckFixtureStep(chmod(path.c_str(), static_cast<mode_t>(step->mode)) == 0, "chmod", path);
  }
}

}  // namespace quarn
