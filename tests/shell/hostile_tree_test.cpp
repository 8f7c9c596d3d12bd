// The real walk and the file facts on hostile trees made by the tests: folders that deny
// reading or entering, a tree changed during the walk, files gone or replaced before the table
// is filled, link graphs, special files, a huge folder and names with awkward bytes.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/collect_matching_files.h"
#include "common/found_paths.h"
#include "common/hostile_fixtures.h"
#include "common/temp_folder.h"
#include "common/test_trees.h"
#include "results/result_rows.h"
#include "results/row_texts.h"
#include "search/walk.h"
#include "search/walker.h"
#include "shell/sources.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

// Every path the real walk finds under `base` with masks `masks`.
std::vector<std::string> WalkPaths(const std::string& base, const char* masks = "") {
  const std::unique_ptr<FolderSource> source = MakeFolderSource();
  return CollectMatchingFiles(*source, base, masks, true).Paths();
}

// The found files of a walk with the facts of each, read as the walk reaches the file.
struct FoundFilesWithFacts {
  PathList paths;
  std::vector<FileFacts> facts;
};

// The same walk reading each file's facts on the way, at its open folder.
FoundFilesWithFacts WalkWithFacts(const std::string& base, const char* masks = "") {
  const std::unique_ptr<FolderSource> source = MakeFolderSource();
  FoundFilesWithFacts found;
  const MaskList maskList = ParseMaskList(masks);
  SearchFolder(*source, {.baseFolder = base, .masks = maskList, .readFacts = true},
               [&](const FoundFile& file, const FileFacts& facts) {
                 found.paths.Add(FolderOf(file), file.name);
                 found.facts.push_back(facts);
               });
  return found;
}

// ---------------------------------------------------------------------------------------------
// Folders that deny reading or entering, seen by a user who is not their owner. A folder that
// may be listed but not entered (0600) is skipped too: its files could be neither looked at nor
// opened.

struct DeniedCase {
  const char* what;
  const char* denied;  // the folder (relative to the temporary folder) whose mode is changed
  mode_t mode;
  const char* base;                // walked, relative to the temporary folder
  std::vector<std::string> found;  // sorted, relative to the temporary folder
};

TEST(HostileTreeTest, FoldersThatCannotBeReadOrEnteredAreSkippedAndSiblingsSearched) {
  // Every case's tree: base/{a.txt, deep/er/{b.txt, denied/{in.txt, sub/s.txt}, z/c.txt},
  // denied/{in.txt, sub/s.txt}, later/d.txt}; one "denied" folder gets the case's mode.
  const std::vector<std::string> kDeepDenied = {
      "base/a.txt",         "base/deep/er/b.txt",    "base/deep/er/z/c.txt",
      "base/denied/in.txt", "base/denied/sub/s.txt", "base/later/d.txt"};
  const std::vector<std::string> kBelowBaseDenied = {"base/a.txt",
                                                     "base/deep/er/b.txt",
                                                     "base/deep/er/denied/in.txt",
                                                     "base/deep/er/denied/sub/s.txt",
                                                     "base/deep/er/z/c.txt",
                                                     "base/later/d.txt"};
  const DeniedCase kCases[] = {
      {"no rights, below the base", "base/denied", 0000, "base", kBelowBaseDenied},
      {"no read (0300), below the base", "base/denied", 0300, "base", kBelowBaseDenied},
      {"no rights, deep inside", "base/deep/er/denied", 0000, "base", kDeepDenied},
      {"no read (0300), deep inside", "base/deep/er/denied", 0300, "base", kDeepDenied},
      {"no search (0600), below the base", "base/denied", 0600, "base", kBelowBaseDenied},
      {"no search (0600), deep inside", "base/deep/er/denied", 0600, "base", kDeepDenied},
      {"no search (0600), the base itself", "base", 0600, "base", {}},
      {"no rights, a folder on the way",
       "base/deep",
       0000,
       "base",
       {"base/a.txt", "base/denied/in.txt", "base/denied/sub/s.txt", "base/later/d.txt"}},
      {"no rights, the base itself", "base", 0000, "base", {}},
      {"no read (0300), the base itself", "base", 0300, "base", {}},
  };
  for (const DeniedCase& c : kCases) {
    SCOPED_TRACE(c.what);
    TempFolder temp;
    ASSERT_EQ(chmod(temp.Path().c_str(), 0755), 0);
    for (const char* folder :
         {"base", "base/deep", "base/deep/er", "base/deep/er/z", "base/later", "base/denied",
          "base/denied/sub", "base/deep/er/denied", "base/deep/er/denied/sub"}) {
      ASSERT_EQ(mkdir((temp / folder).c_str(), 0755), 0) << folder;
      temp.Mode(folder, 0755);
    }
    for (const char* file : {"base/a.txt", "base/deep/er/b.txt", "base/deep/er/z/c.txt",
                             "base/later/d.txt", "base/denied/in.txt", "base/denied/sub/s.txt",
                             "base/deep/er/denied/in.txt", "base/deep/er/denied/sub/s.txt"}) {
      temp.File(file);
      temp.Mode(file, 0644);
    }
    ASSERT_EQ(chmod((temp / c.denied).c_str(), c.mode), 0);
    const std::optional<std::string> found = RunAsNobody([&] {
      std::vector<std::string> paths = WalkPaths(temp / c.base);
      // The walk that reads facts on the way finds the same files.
      const FoundFilesWithFacts withFacts = WalkWithFacts(temp / c.base);
      if (withFacts.paths.Paths() != paths) paths.push_back("!facts walk differs");
      return JoinWithNul(Sorted(Relative(paths, temp.Path())));
    });
    if (!found) GTEST_SKIP() << "needs root to run the walk as nobody";
    EXPECT_EQ(SplitAtNul(*found), c.found);
  }
}

// ---------------------------------------------------------------------------------------------
// A tree changed by another thread while it is walked again and again.

TEST(HostileTreeTest, TreeChangedDuringTheWalkStillGivesEveryStableFileOnce) {
  TempFolder temp;
  const std::string base = temp / "base";
  temp.Folder("base");
  temp.Folder("base/stable");
  temp.Folder("base/churn");
  constexpr int kStableFolders = 8;
  constexpr int kStableFiles = 25;
  std::vector<std::string> containers = {base + "/churn"};
  std::set<std::string> stable;
  for (int folder = 0; folder < kStableFolders; ++folder) {
    const std::string name = "base/stable/s" + std::to_string(folder);
    temp.Folder(name);
    containers.push_back(temp / name);
    for (int file = 0; file < kStableFiles; ++file) {
      const std::string path = name + "/f" + std::to_string(file) + ".dat";
      temp.File(path, "x");
      stable.insert(temp / path);
    }
  }

  // Creates, renames and deletes files and one-level folders named "c..." in the containers.
  constexpr int kChurnSteps = 6000;
  std::atomic<bool> churnDone{false};
  std::thread churn([&] {
    std::mt19937 random(9);
    std::vector<std::string> files;
    std::vector<std::string> folders;  // each holds the file "inner"
    int next = 0;
    auto pick = [&](std::size_t count) { return random() % count; };
    for (int step = 0; step < kChurnSteps; ++step) {
      const std::string where = containers[pick(containers.size())];
      const std::string name = "/c" + std::to_string(next++);
      switch (random() % 6) {
        case 0: {
          const int fd = open((where + name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
          if (fd >= 0) close(fd);
          files.push_back(where + name);
          break;
        }
        case 1:
          if (mkdir((where + name).c_str(), 0755) == 0) {
            const int fd =
                open((where + name + "/inner").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (fd >= 0) close(fd);
            folders.push_back(where + name);
          }
          break;
        case 2:
          if (!files.empty()) {
            std::string& file = files[pick(files.size())];
            if (rename(file.c_str(), (where + name).c_str()) == 0) file = where + name;
          }
          break;
        case 3:
          if (!folders.empty()) {
            std::string& folder = folders[pick(folders.size())];
            if (rename(folder.c_str(), (where + name).c_str()) == 0) folder = where + name;
          }
          break;
        case 4:
          if (!files.empty()) {
            const std::size_t k = pick(files.size());
            unlink(files[k].c_str());
            files.erase(files.begin() + static_cast<std::ptrdiff_t>(k));
          }
          break;
        case 5:
          if (!folders.empty()) {
            const std::size_t k = pick(folders.size());
            unlink((folders[k] + "/inner").c_str());
            rmdir(folders[k].c_str());
            folders.erase(folders.begin() + static_cast<std::ptrdiff_t>(k));
          }
          break;
      }
    }
    churnDone = true;
  });

  constexpr int kMostWalks = 5000;
  int walks = 0;
  int failures = 0;
  for (; walks < kMostWalks && (walks < 3 || !churnDone); ++walks) {
    const std::vector<std::string> found =
        walks % 2 == 0 ? WalkPaths(base) : WalkWithFacts(base).paths.Paths();
    std::map<std::string, int> counts;
    for (const std::string& path : found) {
      if (stable.contains(path)) {
        ++counts[path];
      } else if (!path.starts_with(base + "/") || path.find("/c") == std::string::npos) {
        ADD_FAILURE() << "walk " << walks << " found " << path;
      }
    }
    for (const std::string& path : stable) {
      if (counts[path] != 1 && ++failures <= 5) {
        ADD_FAILURE() << "walk " << walks << " found " << path << " " << counts[path] << " times";
      }
    }
  }
  churn.join();
  EXPECT_EQ(failures, 0);
  EXPECT_GE(walks, 3);
}

// ---------------------------------------------------------------------------------------------
// Files deleted or replaced after the search, before the table is filled.

TEST(HostileTreeTest, FilesDeletedOrReplacedBeforeTheFillShowTheirNewState) {
  TempFolder temp;
  temp.File("keep.txt", "12345");
  temp.File("gone.txt", "abc");
  temp.File("replaced.txt", "0123456789");
  temp.File("newer.bin", std::string(1234, 'n'));
  const FoundFilesWithFacts found = WalkWithFacts(temp.Path());
  ASSERT_EQ(found.paths.size(), 4u);
  ASSERT_EQ(unlink((temp / "gone.txt").c_str()), 0);
  ASSERT_EQ(rename((temp / "newer.bin").c_str(), (temp / "replaced.txt").c_str()), 0);

  const std::unique_ptr<FileFactsSource> source = MakeFileFactsSource();
  const std::vector<FileFacts> facts = ReadAllFacts(found.paths, *source, 2);
  StringGrid grid(kResultColumnCount);
  const Separators separators;
  ASSERT_EQ(FillRows(
                grid, found.paths, [&](std::size_t i) { return facts[i]; }, separators, nullptr),
            4);
  std::map<std::string, std::vector<std::string>> rows;  // name -> size, MB, time, attributes
  for (int row = 1; row < grid.RowCount(); ++row) {
    EXPECT_EQ(grid.CellText(kColFolder, row), temp.Path() + "/");
    rows[std::string(grid.CellText(kColFile, row))] = {
        std::string(grid.CellText(kColSizeBytes, row)), std::string(grid.CellText(kColSizeMb, row)),
        std::string(grid.CellText(kColModified, row)),
        std::string(grid.CellText(kColAttributes, row))};
  }
  const std::vector<std::string> kMissing = {"-1", "-0.000", "Error to get file date", ""};
  EXPECT_EQ(rows["gone.txt"], kMissing);
  EXPECT_EQ(rows["newer.bin"], kMissing);  // renamed away
  EXPECT_EQ(rows["replaced.txt"][0], "1 234");
  EXPECT_EQ(rows["replaced.txt"][1], "0.001");
  EXPECT_NE(rows["replaced.txt"][2], "Error to get file date");
  EXPECT_EQ(rows["keep.txt"][0], "5");
  EXPECT_EQ(rows["keep.txt"][3], "");
}

// ---------------------------------------------------------------------------------------------
// Links: every real entry is found once by its real path, repeated link routes stay within
// their budget, and loops end.

struct LinkCase {
  const char* what;
  std::vector<TreeStep> tree;  // relative to the base folder
  bool bounded;                // the walk's folders stay within the budget of repeated routes
};

// Checks a walk of `base` against the real tree: each real file (and each link that does not
// lead to a folder) is found exactly once by its real path, every found path names a real entry,
// no path is found twice, and (when `bounded`) the folders found through link routes stay within
// the budget of repeated routes: each real folder by its real path and a first link route, then
// kRoutesPerFolder repeated routes for each of those, and kSpareRoutes.
void CheckLinkWalk(const std::string& base, const std::vector<std::string>& found, bool bounded) {
  std::set<std::string> realEntries;
  std::size_t realFolders = 1;
  for (const auto& entry : fs::recursive_directory_iterator(base)) {
    std::error_code error;
    if (!entry.is_symlink() && entry.is_directory(error)) ++realFolders;
    if (entry.is_symlink() ? !fs::is_directory(entry.path(), error) : entry.is_regular_file()) {
      realEntries.insert(entry.path().string());
    }
  }
  std::map<std::string, int> byRealPath;
  std::set<std::string> foundFolders;
  for (const std::string& path : found) {
    ++byRealPath[path];
    const std::size_t slash = path.rfind('/');
    foundFolders.insert(path.substr(0, slash));
    char* folder = realpath(path.substr(0, slash).c_str(), nullptr);
    ASSERT_NE(folder, nullptr) << path;
    const std::string real = std::string(folder) + path.substr(slash);
    free(folder);
    EXPECT_TRUE(realEntries.contains(real)) << path << " is " << real;
  }
  for (const std::string& entry : realEntries) {
    EXPECT_EQ(byRealPath[entry], 1) << entry << " by its real path";
  }
  if (bounded) {
    EXPECT_LE(foundFolders.size(), (2 + 2 * kRoutesPerFolder) * realFolders + kSpareRoutes);
  }
  for (const auto& [path, count] : byRealPath) EXPECT_EQ(count, 1) << path << " found twice";
}

// A tree like /sys: `devices` folders with subfolders, links among them both ways, and link
// folders (`class`, `bus`) pointing at devices and at their subfolders.
std::vector<TreeStep> SysLikeTree(int devices, bool linksToSubfolders) {
  std::vector<TreeStep> tree = {{'d', "devices"}, {'d', "class"}, {'d', "bus"}};
  for (int i = 0; i < devices; ++i) {
    const std::string device = "devices/d" + std::to_string(i);
    tree.push_back({'d', device});
    tree.push_back({'f', device + "/uevent"});
    tree.push_back({'d', device + "/power"});
    tree.push_back({'f', device + "/power/state"});
    tree.push_back({'l', device + "/subsystem", "../../class"});
    tree.push_back({'l', device + "/power/device", ".."});
    for (int j = 0; j < devices; ++j) {
      if (j != i)
        tree.push_back({'l', device + "/peer" + std::to_string(j), "../d" + std::to_string(j)});
    }
    tree.push_back({'l', "class/c" + std::to_string(i), "../devices/d" + std::to_string(i)});
    if (linksToSubfolders) {
      tree.push_back(
          {'l', "bus/p" + std::to_string(i), "../devices/d" + std::to_string(i) + "/power"});
    }
  }
  return tree;
}

// Builds `c`'s tree under a new temporary folder and checks two walks of it.
void CheckLinkCase(const LinkCase& c) {
  SCOPED_TRACE(c.what);
  TempFolder temp;
  MakeTree(temp, "base", c.tree);
  const std::string base = temp / "base";
  CheckLinkWalk(base, WalkPaths(base), c.bounded);
  CheckLinkWalk(base, WalkWithFacts(base).paths.Paths(), c.bounded);
}

TEST(HostileTreeTest, LinkGraphsEndAndStayWithinTheBudgetOfRepeatedRoutes) {
  const LinkCase kCases[] = {
      {"links to a file, dangling, to itself",
       {{'f', "real.txt"},
        {'l', "to-file", "real.txt"},
        {'l', "dangling", "nowhere"},
        {'l', "self", "self"}},
       true},
      {"chain: link to link to folder",
       {{'d', "dir"}, {'f', "dir/x.txt"}, {'l', "l1", "l2"}, {'l', "l2", "l3"}, {'l', "l3", "dir"}},
       true},
      {"loops to ancestors, relative and absolute",
       {{'d', "a"},
        {'d', "a/b"},
        {'d', "a/b/c"},
        {'f', "a/b/c/f.txt"},
        {'f', "a/g.txt"},
        {'l', "a/b/c/up3", "../../.."},
        {'l', "a/b/up1", ".."},
        {'l', "a/b/c/here", "."},
        {'l', "a/b/c/abs", "@"}},
       true},
      {"two links to one folder, and one more from a subfolder",
       {{'d', "t"},
        {'f', "t/x.txt"},
        {'l', "one", "t"},
        {'l', "two", "t"},
        {'d', "sub"},
        {'l', "sub/three", "../t"}},
       true},
      {"sibling folders linked both ways", SysLikeTree(6, false), true},
      // Links to a folder and to its subfolder: the subfolder is reached through both.
      {"links to folders and to their subfolders", SysLikeTree(6, true), false},
  };
  for (const LinkCase& c : kCases) CheckLinkCase(c);
}

// As in /sys, links lead to device folders and to their subfolders too. A subfolder entered
// under one link (as a real folder of the linked folder) is entered again through the link to
// itself, so its files are found three times and more; the routes stay within the budget.
TEST(HostileTreeTest, SysLikeLinkGraphStaysWithinTheBudgetOfRepeatedRoutes) {
  CheckLinkCase({"links to folders and to their subfolders", SysLikeTree(6, true), true});
}

// ---------------------------------------------------------------------------------------------
// FIFOs, sockets and device nodes: files with the attribute "SysFile ", never opened.

TEST(HostileTreeTest, SpecialFilesAreFoundAsSystemFilesWithoutBeingOpened) {
  TempFolder temp;
  temp.File("plain.txt", "abc");
  ASSERT_EQ(mkfifo((temp / "fifo").c_str(), 0644), 0);  // nobody ever writes to it
  ASSERT_TRUE(MakeSocketFile(temp / "socket"));
  temp.Link("fifo", "link-to-fifo");
  temp.Folder("sub");
  ASSERT_EQ(mkfifo((temp / "sub/deep-fifo").c_str(), 0644), 0);
  std::set<std::string> special = {temp / "fifo", temp / "socket", temp / "link-to-fifo",
                                   temp / "sub/deep-fifo"};
  if (MakeNullDevice(temp / "null-device")) special.insert(temp / "null-device");

  const FoundFilesWithFacts found = WalkWithFacts(temp.Path());
  std::set<std::string> paths;
  for (const std::string& path : found.paths.Paths()) paths.insert(path);
  std::set<std::string> expected = special;
  expected.insert(temp / "plain.txt");
  EXPECT_EQ(paths, expected);

  // Facts read during the walk and again by path.
  const std::unique_ptr<FileFactsSource> source = MakeFileFactsSource();
  const std::vector<FileFacts> byPath = ReadAllFacts(found.paths, *source, 2);
  const Separators separators;
  for (std::size_t i = 0; i < found.paths.size(); ++i) {
    const std::string path = found.paths.Path(i);
    const std::string attributes = special.contains(path) ? "SysFile " : "";
    EXPECT_EQ(MakeRowFacts(path, found.facts[i], separators).attributeText, attributes) << path;
    EXPECT_EQ(MakeRowFacts(path, byPath[i], separators).attributeText, attributes) << path;
  }
  StringGrid grid(kResultColumnCount);
  ASSERT_EQ(FillRows(
                grid, found.paths, [&](std::size_t i) { return byPath[i]; }, separators, nullptr),
            static_cast<int>(expected.size()));
  for (int row = 1; row < grid.RowCount(); ++row) {
    const std::string path =
        std::string(grid.CellText(kColFolder, row)) + std::string(grid.CellText(kColFile, row));
    EXPECT_EQ(grid.CellText(kColAttributes, row), special.contains(path) ? "SysFile " : "") << path;
    EXPECT_NE(grid.CellText(kColModified, row), kTimeErrorText) << path;
  }
}

// ---------------------------------------------------------------------------------------------
// Extremes: a huge folder, the longest name, names with awkward bytes.

TEST(HostileTreeTest, FolderOfTwoHundredThousandFilesIsFoundWhole) {
  TempFolder temp;
  temp.Folder("huge");
  constexpr int kFiles = 200000;
  const int folder = open((temp / "huge").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  char name[16];
  for (int i = 0; i < kFiles; ++i) {
    std::snprintf(name, sizeof name, "f%06d", i);
    const int fd = openat(folder, name, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << name;
    close(fd);
  }
  close(folder);
  std::vector<std::string> found = WalkPaths(temp.Path());
  ASSERT_EQ(found.size(), static_cast<std::size_t>(kFiles));
  std::sort(found.begin(), found.end());
  for (int i = 0; i < kFiles; ++i) {
    std::snprintf(name, sizeof name, "f%06d", i);
    if (found[i] != temp / ("huge/" + std::string(name))) {
      ADD_FAILURE() << "expected huge/" << name << ", found " << found[i];
      break;
    }
  }
}

struct NameCase {
  const char* what;
  std::string name;
  const char* extension;
};

TEST(HostileTreeTest, NamesWithAwkwardBytesAreFoundExactlyAndSplitRight) {
  std::string euros;
  for (int i = 0; i < 85; ++i) euros += "\xE2\x82\xAC";  // 255 bytes of three-byte characters
  const NameCase kCases[] = {
      {"255 bytes", std::string(251, 'n') + ".txt", ".txt"},
      {"255 bytes of UTF-8", euros, ""},
      {"newline", "line\nbreak.txt", ".txt"},
      {"newline at the end", "trailing.txt\n", ".txt\n"},
      {"tab", "tab\there.txt", ".txt"},
      {"backslash", "back\\slash.txt", ".txt"},
      {"backslash dot", "dir.d\\name", ".d\\name"},
      {"colon", "c:colon.txt", ".txt"},
      {"leading dash", "-rf", ""},
      {"leading double dash", "--help.txt", ".txt"},
      {"leading blank", " blank.txt", ".txt"},
      {"only blanks", "   ", ""},
      {"invalid UTF-8", "\xff\xfe\x80 bad.txt", ".txt"},
      {"invalid UTF-8 extension", "bad.\xc3\x28", ".\xc3\x28"},
      {"overlong UTF-8 slash", "over\xc0\xaflong", ""},
      {"control bytes", "\x01\x1b[31mred", ""},
  };
  for (const char* folder : {"", "we:ird\\dir\n\xff/"}) {
    TempFolder temp;
    std::string subfolder = folder;
    if (!subfolder.empty()) {
      ASSERT_EQ(mkdir((temp / subfolder.substr(0, subfolder.size() - 1)).c_str(), 0755), 0);
    }
    std::vector<std::string> expected;
    for (const NameCase& c : kCases) {
      temp.File(subfolder + c.name, "x");
      expected.push_back(temp / (subfolder + c.name));
    }
    const FoundFilesWithFacts found = WalkWithFacts(temp.Path());
    EXPECT_EQ(Sorted(found.paths.Paths()), Sorted(expected));
    StringGrid grid(kResultColumnCount);
    const int rows = FillRows(
        grid, found.paths, [&](std::size_t i) { return found.facts[i]; }, Separators(), nullptr);
    ASSERT_EQ(rows, static_cast<int>(std::size(kCases)));
    for (const NameCase& c : kCases) {
      SCOPED_TRACE(c.what);
      int row = 1;
      while (row < grid.RowCount() && grid.CellText(kColFile, row) != c.name) ++row;
      ASSERT_LT(row, grid.RowCount()) << "no row";
      EXPECT_EQ(grid.CellText(kColFolder, row), temp.Path() + "/" + subfolder);
      EXPECT_EQ(grid.CellText(kColExtension, row), c.extension);
      EXPECT_EQ(grid.CellText(kColSizeBytes, row), "1");
      EXPECT_EQ(grid.CellText(kColAttributes, row), "");
    }
  }
}

}  // namespace
}  // namespace quarn
