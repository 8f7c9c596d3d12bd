// The Windows twin of tests/common/tree_maker.h, found first on the include path of the Windows
// test programs: files and folders of a tree's table ("/" in a path becomes "\"); a link, a
// FIFO, a time or permission bits end the test (FixtureError): the trees that need them are
// walked by the Linux tests alone.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/temp_folder.h"
#include "common/tree_step.h"

namespace quarn {

// Makes `steps` under `root` (a folder inside `temp`, made here when missing), in order.
inline void MakeTree(const TempFolder& temp, const std::string& root,
                     const std::vector<TreeStep>& steps) {
  const std::string folder = root.empty() ? temp.Path() : temp / root;
  std::error_code error;
  if (!root.empty() && !std::filesystem::exists(NativePath(folder), error)) temp.Folder(root);
  for (const TreeStep& step : steps) {
    std::string relative = step.path;
    std::replace(relative.begin(), relative.end(), '/', '\\');
    const std::string path = folder + "\\" + relative;
    CheckFixtureStep(step.mode < 0 && step.time == 0, "set times or modes of", path,
                     "not made on Windows");
    switch (step.kind) {
      case 'f':
        WriteTestFile(path, step.target);
        break;
      case 'd':
        CheckFixtureStep(std::filesystem::create_directory(NativePath(path), error), "mkdir", path,
                         error.message());
        break;
      default:
        CheckFixtureStep(false, "make", path, "not made on Windows");
    }
  }
}

}  // namespace quarn
