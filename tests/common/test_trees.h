// Trees for tests on real folders, written as tables and made by one helper, and the named
// standard trees the shell's and quarn-find's tests share. Every step is checked: a step that
// fails ends the test (FixtureError), so nothing is made outside the test's folder.
#pragma once

#include <sys/stat.h>
#include <sys/time.h>

#include <ctime>
#include <string>
#include <vector>

#include "common/temp_folder.h"

namespace quarn {

// One entry of a tree; paths are relative to the folder the tree is made in, "/"-separated,
// and a folder comes before what it holds.
struct TreeStep {
  char kind;  // 'f' file, 'd' folder, 'l' link, 'p' FIFO
  std::string path;
  std::string target = "";  // a link's target ("@": the tree's folder itself); a file's content
  int mode = -1;            // when set, the entry's permission bits, set once all is made
  std::time_t time = 0;     // when not 0, a file's modification time (seconds since 1970, UTC)
};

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

// The named standard trees.
enum class StandardTree {
  // Folders holding at most one subfolder each, so the walk order is known whatever order the
  // file system lists a folder in: a.jpg b.TXT S1/x.JPG S1/Deep/y.jpg S1/Deep/z.txt.
  kBasic,
  // One file a folder and every sort key different: A.jpg (1000 bytes, day 1), S/b.txt (20,
  // day 3), S/T/c.png (1048576, day 2), S/T/U/.d (999, hidden, day 0); day 0 is
  // 2020-01-03 03:04:06 UTC.
  kSortKeys,
  // Links to a file, to a folder inside and outside the tree, a dangling one and one to itself.
  kLinks,
  // Links that lead back: to the parent, to the tree's folder, and two folders linking to each
  // other.
  kLoops,
  // Names with blanks, a tab, a newline, a leading dash and dot, a non-UTF-8 byte, a "\" and a
  // name like a mask.
  kHostileNames,
  // A read-only file, a folder closed to all (0000), one that may be entered but not listed
  // (0300), and an open one, each holding a file.
  kPermissions,
};

// The entries of the standard tree `tree`.
inline std::vector<TreeStep> StandardTreeSteps(StandardTree tree) {
  constexpr std::time_t kDay0 = 1578020646;  // 2020-01-03 03:04:06 UTC
  constexpr std::time_t kDay = 86400;
  switch (tree) {
    case StandardTree::kBasic:
      return {{'f', "a.jpg"},   {'f', "b.TXT"},         {'d', "S1"},           {'f', "S1/x.JPG"},
              {'d', "S1/Deep"}, {'f', "S1/Deep/y.jpg"}, {'f', "S1/Deep/z.txt"}};
    case StandardTree::kSortKeys:
      return {{'f', "A.jpg", std::string(1000, 'x'), -1, kDay0 + kDay},
              {'d', "S"},
              {'f', "S/b.txt", std::string(20, 'x'), -1, kDay0 + 3 * kDay},
              {'d', "S/T"},
              {'f', "S/T/c.png", std::string(1048576, 'x'), -1, kDay0 + 2 * kDay},
              {'d', "S/T/U"},
              {'f', "S/T/U/.d", std::string(999, 'x'), -1, kDay0}};
    case StandardTree::kLinks:
      return {{'f', "real.txt"},
              {'l', "alias.txt", "real.txt"},
              {'d', "dir"},
              {'f', "dir/in.txt"},
              {'l', "dir-link", "dir"},
              {'l', "dangling.txt", "nowhere"},
              {'l', "self.txt", "self.txt"}};
    case StandardTree::kLoops:
      return {{'f', "a.txt"},         {'d', "sub"}, {'f', "sub/b.txt"}, {'l', "sub/up", ".."},
              {'l', "sub/root", "@"}, {'d', "p"},   {'d', "q"},         {'l', "p/to-q", "../q"},
              {'l', "q/to-p", "../p"}};
    case StandardTree::kHostileNames:
      return {{'f', "two  blanks.txt"}, {'f', "tab\there.txt"},
              {'f', "line\nbreak.txt"}, {'f', "-dash.txt"},
              {'f', ".dot.txt"},        {'f', "caf\xc3\xa9 \xff.txt"},
              {'f', "back\\slash.txt"}, {'f', "*.txt"},
              {'d', " blank folder "},  {'f', " blank folder /in.txt"}};
    case StandardTree::kPermissions:
      return {{'f', "read-only.txt", "", 0444},
              {'d', "closed", "", 0000},
              {'f', "closed/in.txt"},
              {'d', "no-list", "", 0300},
              {'f', "no-list/in.txt"},
              {'d', "open"},
              {'f', "open/x.txt"}};
  }
  return {};
}

// Makes the standard tree `tree` in the folder `root` of `temp` and returns that folder's path.
inline std::string MakeStandardTree(const TempFolder& temp, StandardTree tree,
                                    const std::string& root = "base") {
  MakeTree(temp, root, StandardTreeSteps(tree));
  return temp / root;
}

}  // namespace quarn
