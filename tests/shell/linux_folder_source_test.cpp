// The real folder listing under the file walk, on trees made by the tests.
#include "shell/linux_folder_source.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/child_process.h"
#include "common/collect_matching_files.h"
#include "common/found_paths.h"
#include "common/temp_folder.h"
#include "common/test_trees.h"
#include "search/walk.h"
#include "shell/linux_file_facts.h"
#include "shell/mount_table.h"

namespace quarn {
namespace {

// The names of a folder in the order readdir gives them, "." and ".." left out.
std::vector<std::string> ReaddirOrder(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  return names;
}

bool MountedAt(std::string_view type, std::string_view mountPoint) {
  const std::vector<MountEntry> mounts = ReadMountTable();
  return std::any_of(mounts.begin(), mounts.end(), [&](const MountEntry& mount) {
    return mount.type == type && mount.mountPoint == mountPoint;
  });
}

// True when a stored file system (neither pseudo nor an automount point) is mounted below
// `mountPoint`: the walk then passes through it instead of leaving it out.
bool StoredMountBelow(const std::string& mountPoint) {
  const std::vector<MountEntry> mounts = VisibleMounts(ReadMountTable());
  return std::any_of(mounts.begin(), mounts.end(), [&](const MountEntry& mount) {
    return mount.mountPoint.starts_with(mountPoint + "/") && !IsPseudoFileSystem(mount.type) &&
           !IsAutomountPoint(mount.type);
  });
}

class PosixWalkTest : public testing::Test {
 protected:
  std::vector<std::string> Walk(const std::string& base, const char* masks = "",
                                bool recurse = true) {
    return CollectMatchingFiles(source_, base, masks, recurse).Paths();
  }

  TempFolder temp_;
  PosixFolderSource source_;
};

TEST_F(PosixWalkTest, MasksPickFilesInListingOrderAndFoldersAreEntered) {
  for (const char* name : {"a.jpg", "b.BMP", "c.txt", "d.png", "e.jpeg", "f.JPG", "g.bmp.txt"}) {
    temp_.File(name);
  }
  temp_.Folder("pics.jpg");
  temp_.File("pics.jpg/inner.png");
  std::vector<std::string> expected;
  for (const std::string& name : ReaddirOrder(temp_.Path())) {
    if (name == "a.jpg" || name == "b.BMP" || name == "d.png" || name == "f.JPG") {
      expected.push_back(name);
    }
  }
  expected.push_back("pics.jpg/inner.png");  // files of a folder come before its subfolders'
  EXPECT_EQ(Relative(Walk(temp_.Path(), "*.jpg; *.bmp; *.png;"), temp_.Path()), expected);
  expected.pop_back();
  EXPECT_EQ(Relative(Walk(temp_.Path(), "*.jpg; *.bmp; *.png;", false), temp_.Path()), expected);
  // A trailing "/" on the base folder is not doubled.
  EXPECT_EQ(Walk(temp_.Path() + "/", "*.png"),
            (std::vector<std::string>{temp_ / "d.png", temp_ / "pics.jpg/inner.png"}));
}

// One step of building a test tree under the temporary folder.
struct WalkCase {
  const char* what;
  std::vector<TreeStep> tree;      // the base folder is "base"
  std::vector<std::string> found;  // relative to "base", sorted
};

TEST_F(PosixWalkTest, EntriesOfEveryKind) {
  const WalkCase kCases[] = {
      {"hidden files and folders",
       {{'f', "base/.hidden.txt"}, {'d', "base/.cache"}, {'f', "base/.cache/inner.txt"}},
       {".cache/inner.txt", ".hidden.txt"}},
      {"link to a file",
       {{'f', "base/real.txt"}, {'l', "base/alias.txt", "real.txt"}},
       {"alias.txt", "real.txt"}},
      {"link to a folder outside",
       {{'d', "outside"}, {'f', "outside/x.txt"}, {'l', "base/in", "../outside"}},
       {"in/x.txt"}},
      {"links back to the parent and to the base",
       {{'f', "base/a.txt"},
        {'d', "base/sub"},
        {'f', "base/sub/b.txt"},
        {'l', "base/sub/up", ".."},
        {'l', "base/sub/self", "../../base"}},
       {"a.txt", "sub/b.txt"}},
      {"dangling link counts as a file",
       {{'l', "base/dangling.txt", "nowhere"}, {'l', "base/loop.txt", "loop.txt"}},
       {"dangling.txt", "loop.txt"}},
      {"FIFO and folder named like a file",
       {{'p', "base/pipe.txt"}, {'d', "base/dir.txt"}, {'f', "base/dir.txt/f.txt"}},
       {"dir.txt/f.txt", "pipe.txt"}},
  };
  for (const WalkCase& c : kCases) {
    TempFolder temp;
    temp.Folder("base");
    MakeTree(temp, "", c.tree);
    EXPECT_EQ(Sorted(Relative(Walk(temp / "base", "*.txt"), temp / "base")), c.found) << c.what;
  }
}

TEST_F(PosixWalkTest, TwoLinksToOneFolderGiveTwoPaths) {
  temp_.Folder("outside");
  temp_.File("outside/x.txt");
  temp_.Folder("base");
  temp_.Link("../outside", "base/one");
  temp_.Link("../outside", "base/two");
  std::vector<std::string> expected;
  for (const std::string& link : ReaddirOrder(temp_ / "base")) expected.push_back(link + "/x.txt");
  EXPECT_EQ(Relative(Walk(temp_ / "base"), temp_ / "base"), expected);
}

TEST_F(PosixWalkTest, MissingOrNonFolderBaseGivesNothing) {
  temp_.File("file.txt");
  EXPECT_TRUE(Walk(temp_ / "missing").empty());
  EXPECT_TRUE(Walk(temp_ / "file.txt").empty());
  EXPECT_TRUE(Walk(temp_ / "file.txt/").empty());
}

TEST_F(PosixWalkTest, EmptyBaseWalksTheCurrentFolderWithRelativePaths) {
  temp_.File("a.txt");
  temp_.Folder("Sub");
  temp_.File("Sub/b.txt");
  const int oldFolder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(oldFolder, 0);
  ASSERT_EQ(chdir(temp_.Path().c_str()), 0);
  const std::vector<std::string> found = Walk("");
  EXPECT_EQ(fchdir(oldFolder), 0);
  close(oldFolder);
  EXPECT_EQ(found, (std::vector<std::string>{"a.txt", "Sub/b.txt"}));
}

// Runs `work` in a child process without root's right to read every folder and returns what
// it wrote; nullopt when the child could not give up that right.
std::optional<std::string> RunWithoutRoot(const std::function<std::string()>& work) {
  return geteuid() == 0 ? RunAsNobody(work) : OutputOfChild(work);
}

TEST_F(PosixWalkTest, UnreadableFolderIsSkipped) {
  temp_.Folder("closed");
  temp_.File("closed/inside.txt");
  temp_.Folder("later");
  temp_.File("later/after.txt");
  temp_.File("open.txt");
  ASSERT_EQ(chmod(temp_.Path().c_str(), 0755), 0);
  ASSERT_EQ(chmod((temp_ / "closed").c_str(), 0), 0);
  const std::optional<std::string> found = RunWithoutRoot([&] {
    std::string lines;
    for (const std::string& path : Sorted(Relative(Walk(temp_.Path()), temp_.Path()))) {
      lines += path + "\n";
    }
    return lines;
  });
  if (!found) GTEST_SKIP() << "could not give up root's rights";
  EXPECT_EQ(*found, "later/after.txt\nopen.txt\n");
}

TEST_F(PosixWalkTest, FoldersThatCannotBeOpenedAreReportedWithTheirReason) {
  // "closed" can't be opened at all; "listonly" (0604) can be listed but its subfolder "in"
  // can't be entered; a missing base says so.
  temp_.Folder("closed");
  temp_.File("closed/inside.txt");
  temp_.Folder("listonly");
  temp_.Folder("listonly/in");
  temp_.File("open.txt");
  ASSERT_EQ(chmod(temp_.Path().c_str(), 0755), 0);
  ASSERT_EQ(chmod((temp_ / "closed").c_str(), 0), 0);
  ASSERT_EQ(chmod((temp_ / "listonly").c_str(), 0604), 0);
  const std::optional<std::string> reported = RunWithoutRoot([&] {
    std::vector<std::string> lines;
    const WalkErrorSink onError = [&](const WalkError& error) {
      lines.push_back(std::string(error.path) + ": " + std::strerror(error.error));
    };
    for (const std::string& base : {temp_.Path(), temp_ / "missing"}) {
      SearchFolder(source_, {.baseFolder = base, .masks = MaskList{}, .onError = onError},
                   [](const FoundFile&, const FileFacts&) {});
    }
    std::string text;
    for (const std::string& line : Sorted(lines)) text += line + "\n";
    return text;
  });
  if (!reported) GTEST_SKIP() << "could not give up root's rights";
  EXPECT_EQ(*reported, temp_ / "closed" + ": Permission denied\n" + temp_ / "listonly/in" +
                           ": Permission denied\n" + temp_ / "missing" +
                           ": No such file or directory\n");
}

TEST_F(PosixWalkTest, ParallelWalkGivesTheOneThreadWalksFilesAndFacts) {
  // Folders of files, links to folders (one a loop, two to one target) and a deep chain.
  for (int k = 0; k < 12; ++k) {
    const std::string folder = "f" + std::to_string(k);
    temp_.Folder(folder);
    for (int sub = 0; sub < 3; ++sub) {
      temp_.Folder(folder + "/s" + std::to_string(sub));
      temp_.File(folder + "/s" + std::to_string(sub) + "/x" + std::to_string(k), "abc");
    }
    temp_.File(folder + "/y.txt", std::string(static_cast<std::size_t>(k), 'y'));
  }
  temp_.Link("..", "f3/up");
  temp_.Link("../f5", "f1/to5");
  temp_.Link("../f5", "f2/also5");
  std::string chain = "f7";
  for (int level = 0; level < 40; ++level) temp_.Folder(chain += "/c");
  temp_.File(chain + "/deep.txt");
  std::vector<std::string> expected;
  SearchFolder(source_, {.baseFolder = temp_.Path(), .masks = MaskList{}},
               [&](const FoundFile& file, const FileFacts&) {
                 expected.push_back(std::string(file.path) + " " +
                                    std::to_string(source_.FactsAt(file.folder, file.name).size));
               });
  ASSERT_EQ(expected.size(), 12u * 4 + 4 + 4 + 1);  // f5 again through f1/to5 and f2/also5
  for (int workers : {2, 4}) {
    PosixFolderSource source;
    std::vector<std::string> found;
    const MaskList all;
    SearchFolder(source,
                 {.baseFolder = temp_.Path(), .masks = all, .workers = workers, .readFacts = true},
                 [&](const FoundFile& file, const FileFacts& facts) {
                   found.push_back(std::string(file.path) + " " + std::to_string(facts.size));
                 });
    EXPECT_EQ(found, expected) << workers;
  }
}

TEST_F(PosixWalkTest, PathsLongerThanPathMaxAreWalked) {
  const std::string longName(200, 'n');
  constexpr int kLevels = 25;
  std::string expected = temp_.Path();
  int fd = open(temp_.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int level = 0; level < kLevels && fd >= 0; ++level) {
    ASSERT_EQ(mkdirat(fd, longName.c_str(), 0755), 0);
    const int child = openat(fd, longName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(fd);
    fd = child;
    expected += "/" + longName;
  }
  ASSERT_GE(fd, 0);
  close(openat(fd, "deep.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
  close(fd);
  expected += "/deep.txt";
  ASSERT_GT(expected.size(), static_cast<std::size_t>(PATH_MAX));

  std::vector<std::string> found;
  std::vector<FileFacts> facts;
  const MaskList masks = ParseMaskList("*.txt");
  SearchFolder(source_, {.baseFolder = temp_.Path(), .masks = masks},
               [&](const FoundFile& file, const FileFacts&) {
                 found.emplace_back(file.path);
                 facts.push_back(source_.FactsAt(file.folder, file.name));
               });
  EXPECT_EQ(found, (std::vector<std::string>{expected}));
  ASSERT_EQ(facts.size(), 1u);
  EXPECT_TRUE(facts[0].found);
  EXPECT_EQ(facts[0].size, 0);
  // The result rows read the facts again by the full path.
  EXPECT_TRUE(PosixFileFacts().Read(expected).found);
  EXPECT_FALSE(PosixFileFacts().Read(expected + "-missing").found);
  PathList run;
  run.Add(expected);
  run.Add(expected + "-missing");
  FileFacts runFacts[2];
  PosixFileFacts().ReadFolderRun(run, 0, 2, runFacts);
  EXPECT_TRUE(runFacts[0].found);
  EXPECT_FALSE(runFacts[1].found);
}

TEST(PosixFolderSourceTest, ListingsRestartAndNest) {
  TempFolder temp;
  temp.Folder("outer");
  temp.Folder("inner");
  for (int i = 0; i < 300; ++i) {  // more than one small read of each folder
    temp.File("outer/o" + std::to_string(i) + "-" + std::string(100, 'x'));
    temp.File("inner/i" + std::to_string(i));
  }
  PosixFolderSource source;
  const FolderHandle outer = source.OpenBase(temp / "outer");
  const FolderHandle inner = source.OpenBase(temp / "inner");
  ASSERT_GE(outer, 0);
  ASSERT_GE(inner, 0);
  std::vector<std::string> outerNames;
  std::vector<std::string> innerNames;
  source.List(outer, [&](const FolderEntry& entry) {
    outerNames.emplace_back(entry.name);
    if (outerNames.size() == 1) {
      source.List(inner, [&](const FolderEntry& e) { innerNames.emplace_back(e.name); });
    }
  });
  EXPECT_EQ(outerNames, ReaddirOrder(temp / "outer"));
  EXPECT_EQ(innerNames, ReaddirOrder(temp / "inner"));
  std::vector<std::string> again;
  source.List(outer, [&](const FolderEntry& entry) { again.emplace_back(entry.name); });
  EXPECT_EQ(again, outerNames);
  source.Close(inner);
  source.Close(outer);
}

TEST(PosixFolderSourceTest, ABaseFolderWithANulNamesNoFolder) {
  // A NUL pasted into the base folder box: the system would open the path before it.
  TempFolder temp;
  temp.Folder("tree");
  PosixFolderSource source;
  const std::string typed = temp / "tree" + std::string(1, '\0') + "x";
  EXPECT_EQ(source.OpenBase(typed), -ENOENT);
}

TEST(PosixFolderSourceTest, EntryKindsAndIdentity) {
  TempFolder temp;
  temp.Folder("dir");
  temp.File("file");
  temp.Link("dir", "dirlink");
  temp.Link("file", "filelink");
  temp.Link("nowhere", "dangling");
  ASSERT_EQ(mkfifo((temp / "fifo").c_str(), 0644), 0);
  PosixFolderSource source;
  const FolderHandle base = source.OpenBase(temp.Path());
  ASSERT_GE(base, 0);
  std::vector<std::pair<std::string, EntryKind>> kinds;
  FolderId linkTarget;
  source.List(base, [&](const FolderEntry& entry) {
    kinds.emplace_back(entry.name, entry.kind);
    if (entry.kind == EntryKind::kFolderLink) linkTarget = entry.target;
    EXPECT_FALSE(entry.pseudo) << entry.name;
  });
  std::sort(kinds.begin(), kinds.end());
  EXPECT_EQ(kinds,
            (std::vector<std::pair<std::string, EntryKind>>{{"dangling", EntryKind::kFile},
                                                            {"dir", EntryKind::kFolder},
                                                            {"dirlink", EntryKind::kFolderLink},
                                                            {"fifo", EntryKind::kFile},
                                                            {"file", EntryKind::kFile},
                                                            {"filelink", EntryKind::kFile}}));
  const FolderHandle dir = source.OpenChild(base, "dir");
  const FolderHandle viaLink = source.OpenChild(base, "dirlink");
  ASSERT_GE(dir, 0);
  ASSERT_GE(viaLink, 0);
  EXPECT_EQ(source.Identity(dir), linkTarget);
  EXPECT_EQ(source.Identity(viaLink), linkTarget);
  EXPECT_LT(source.OpenChild(base, "file"), 0);
  EXPECT_LT(source.OpenChild(base, "fifo"), 0);  // must fail, not block
  EXPECT_LT(source.OpenChild(base, "dangling"), 0);
  source.Close(viaLink);
  source.Close(dir);
  source.Close(base);
}

TEST(PosixFolderSourceTest, PseudoFileSystemsAreFlaggedOutsideThem) {
  if (!MountedAt("proc", "/proc") || !MountedAt("sysfs", "/sys")) {
    GTEST_SKIP() << "needs proc at /proc and sysfs at /sys";
  }
  // From the root, the mount points themselves are flagged (but one with a stored file system
  // mounted below, which the walk passes through, as /sys/fs/cgroup on a tmpfs).
  PosixFolderSource source;
  const FolderHandle root = source.OpenBase("/");
  ASSERT_GE(root, 0);
  std::vector<std::string> pseudo;
  source.List(root, [&](const FolderEntry& entry) {
    if (entry.pseudo) pseudo.emplace_back(entry.name);
  });
  source.Close(root);
  EXPECT_EQ(std::find(pseudo.begin(), pseudo.end(), "proc") != pseudo.end(),
            !StoredMountBelow("/proc"));
  EXPECT_EQ(std::find(pseudo.begin(), pseudo.end(), "sys") != pseudo.end(),
            !StoredMountBelow("/sys"));
  EXPECT_EQ(std::find(pseudo.begin(), pseudo.end(), "tmp"), pseudo.end());

  // Links into them are flagged by their target's device, and the walk does not follow them.
  TempFolder temp;
  temp.Link("/proc", "toproc");
  temp.Link("/sys/kernel", "tosys");
  temp.Link("/", "toroot");
  temp.File("a.txt");
  const FolderHandle base = source.OpenBase(temp.Path());
  ASSERT_GE(base, 0);
  source.List(base, [&](const FolderEntry& entry) {
    EXPECT_EQ(entry.pseudo, entry.name == "toproc" || entry.name == "tosys") << entry.name;
  });
  // A folder reached through a link knows its real path: "proc" under the root link is flagged.
  const FolderHandle viaRoot = source.OpenChild(base, "toroot");
  ASSERT_GE(viaRoot, 0);
  bool procFlagged = false;
  source.List(viaRoot, [&](const FolderEntry& entry) {
    if (entry.name == "proc") procFlagged = entry.pseudo;
  });
  EXPECT_TRUE(procFlagged);
  source.Close(viaRoot);
  source.Close(base);
  EXPECT_EQ(CollectMatchingFiles(source, temp.Path(), "*.txt", false),
            (std::vector<std::string>{temp / "a.txt"}));

  // Inside one, nothing is flagged: its own links and folders are walked.
  const FolderHandle proc = source.OpenBase("/proc");
  ASSERT_GE(proc, 0);
  bool selfSeen = false;
  source.List(proc, [&](const FolderEntry& entry) {
    EXPECT_FALSE(entry.pseudo) << entry.name;
    if (entry.name == "self") selfSeen = entry.kind == EntryKind::kFolderLink;
  });
  source.Close(proc);
  EXPECT_TRUE(selfSeen);
  const std::vector<std::string> selfFiles =
      CollectMatchingFiles(source, "/proc/self", "status", false).Paths();
  EXPECT_EQ(selfFiles, (std::vector<std::string>{"/proc/self/status"}));
}

}  // namespace
}  // namespace quarn
