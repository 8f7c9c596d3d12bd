// The named standard trees the shell's, quarn-find's and the window's tests share, each a table
// of entries made by the platform's tree maker.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "common/tree_maker.h"
#include "common/tree_step.h"

namespace quarn {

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
  // Names with a newline, a tab, a "\", a ":", leading dashes, blanks and a dot, bytes that are
  // no UTF-8, a name like a mask, and folders named so too; file i holds i bytes.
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
    case StandardTree::kHostileNames: {
      // Each file gets its own size (1, 2, 3 ... bytes), so a row torn apart shows.
      const std::vector<std::string> kFolders = {"sub\tdir\n", "we:ird\\dir", "\x80\x81"};
      const std::vector<std::string> kFiles = {"line\nbreak.txt",
                                               "tab\there.txt",
                                               "back\\slash.txt",
                                               "c:colon.txt",
                                               "-dash.txt",
                                               "--help",
                                               " blank.txt",
                                               "\xff\xfe bad.bin",
                                               "bad\xc3(.\xe2\x82",
                                               "sub\tdir\n/x.txt",
                                               "we:ird\\dir/-y.txt",
                                               "\x80\x81/ z",
                                               "*.txt",
                                               ".dot.txt"};
      std::vector<TreeStep> steps;
      for (const std::string& folder : kFolders) steps.push_back({'d', folder});
      for (std::size_t i = 0; i < kFiles.size(); ++i) {
        steps.push_back({'f', kFiles[i], std::string(i + 1, 'x')});
      }
      return steps;
    }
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
