// The real walk on a tree far deeper than the open-file limit allows fds.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/child_process.h"
#include "common/temp_folder.h"
#include "search/walk.h"
#include "shell/linux_folder_source.h"

namespace quarn {
namespace {

constexpr int kOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

void CreateFileAt(int folder, const char* name) {
  const int fd = openat(folder, name, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  CheckFixtureStep(fd >= 0, "open", name);
  close(fd);
}

// A name that this file system lists after "d" in a folder made like a chain level (the order
// of a listing depends on the file system: hashes, or the order of creation); "s" when none is.
std::string NameListedAfterD(const std::string& folder) {
  const std::string probe = folder + "/probe";
  for (const std::string& made : {probe, probe + "/d"}) {
    CheckFixtureStep(mkdir(made.c_str(), 0755) == 0, "mkdir", made);
  }
  for (int i = 0; i < 16; ++i) {
    const std::string side = probe + "/s" + std::to_string(i);
    CheckFixtureStep(mkdir(side.c_str(), 0755) == 0, "mkdir", side);
  }
  std::string after = "s";
  bool dSeen = false;
  if (DIR* dir = opendir(probe.c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (dSeen && name.starts_with("s")) {
        after = name;
        break;
      }
      dSeen |= name == "d";
    }
    closedir(dir);
  }
  const int fd = open(probe.c_str(), kOpenFlags);
  if (fd >= 0) {
    RemoveContentsAt(fd);
    close(fd);
  }
  rmdir(probe.c_str());
  return after;
}

// A chain of `depth` folders "d" under a temporary folder, each holding the file "f"; the levels
// in `sides` also hold a side folder, listed after "d" where the file system allows, with the
// file "g<level>". Made and removed through fds, as its paths are far longer than PATH_MAX, and
// without holding an fd per level; in memory (/dev/shm) where it can, as a disk's journal makes
// 10,000 folders slow to make and remove.
class DeepChain {
 public:
  DeepChain(int depth, std::initializer_list<int> sides) {
    for (const std::string& parent : {std::string("/dev/shm"), TemporaryBase()}) {
      std::string pattern = parent + "/quarn-test-XXXXXX";
      if (mkdtemp(pattern.data()) != nullptr) {
        path_ = pattern;
        break;
      }
    }
    CheckFixtureStep(!path_.empty(), "mkdtemp", TemporaryBase() + "/quarn-test-XXXXXX");
    try {
      Make(depth, sides);
    } catch (const FixtureError&) {
      Remove();
      throw;
    }
  }
  ~DeepChain() { Remove(); }

  DeepChain(const DeepChain&) = delete;
  DeepChain& operator=(const DeepChain&) = delete;

  const std::string& Path() const { return path_; }
  int Made() const { return made_; }

 private:
  void Make(int depth, std::initializer_list<int> sides) {
    sideName_ = NameListedAfterD(path_);
    int fd = open(path_.c_str(), kOpenFlags);
    CheckFixtureStep(fd >= 0, "open", path_);
    for (int level = 1; level <= depth; ++level) {
      const int child = mkdirat(fd, "d", 0755) == 0 ? openat(fd, "d", kOpenFlags) : -1;
      close(fd);
      fd = child;
      CheckFixtureStep(fd >= 0, "mkdir", path_ + "/d... (level " + std::to_string(level) + ")");
      CreateFileAt(fd, "f");
      if (std::find(sides.begin(), sides.end(), level) != sides.end()) {
        const int side = mkdirat(fd, sideName_.c_str(), 0755) == 0
                             ? openat(fd, sideName_.c_str(), kOpenFlags)
                             : -1;
        if (side < 0) close(fd);
        CheckFixtureStep(side >= 0, "mkdir", sideName_ + " (level " + std::to_string(level) + ")");
        CreateFileAt(side, ("g" + std::to_string(level)).c_str());
        close(side);
      }
      made_ = level;
    }
    close(fd);
  }

  // Goes down to the deepest level, then up through "..", removing each level's known entries
  // on the way, then whatever is left.
  void Remove() {
    if (path_.empty()) return;
    int fd = open(path_.c_str(), kOpenFlags);
    int depth = 0;
    for (int child; fd >= 0 && (child = openat(fd, "d", kOpenFlags)) >= 0; ++depth) {
      close(fd);
      fd = child;
    }
    for (; fd >= 0 && depth > 0; --depth) {
      unlinkat(fd, "f", 0);
      const int side = openat(fd, sideName_.c_str(), kOpenFlags);
      if (side >= 0) {
        unlinkat(side, ("g" + std::to_string(depth)).c_str(), 0);
        close(side);
        unlinkat(fd, sideName_.c_str(), AT_REMOVEDIR);
      }
      const int parent = openat(fd, "..", kOpenFlags);
      close(fd);
      fd = parent;
      if (fd >= 0) unlinkat(fd, "d", AT_REMOVEDIR);
    }
    if (fd >= 0) {
      RemoveContentsAt(fd);
      close(fd);
    }
    rmdir(path_.c_str());
  }

  std::string path_;
  std::string sideName_;
  int made_ = 0;
};

TEST(DeepTreeTest, ChainDeeperThanTheOpenFileLimitIsWalkedWhole) {
  constexpr int kDepth = 5000;
  constexpr rlim_t kLimit = 1024;
  // Side folders near the top and in the middle are entered only when the walk comes back up
  // (where the listing puts them after "d"): their levels must be opened again by then.
  DeepChain chain(kDepth, {1, 2500});
  ASSERT_EQ(chain.Made(), kDepth);
  ASSERT_GT(chain.Path().size() + 2 * kDepth, static_cast<std::size_t>(PATH_MAX));

  // Reports how many chain files were found at their depth and in depth order, how many were
  // found at all, and the side files found.
  const std::optional<std::string> report = OutputOfChild([&] {
    const rlimit limit{kLimit, kLimit};  // both, as the source raises the soft limit to the hard
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return std::string("setrlimit failed");
    PosixFolderSource source;
    std::string expected = chain.Path() + "/";
    int inOrder = 0;
    int chainFiles = 0;
    std::vector<std::string> sides;
    SearchFolder(source, {.baseFolder = chain.Path(), .masks = MaskList{}},
                 [&](const FoundFile& file, const FileFacts&) {
                   if (file.name == "f") {
                     ++chainFiles;
                     expected += "d/";
                     if (file.path.size() == expected.size() + 1 && file.path.starts_with(expected))
                       ++inOrder;
                   } else {
                     sides.emplace_back(file.name);
                   }
                 });
    std::sort(sides.begin(), sides.end());
    std::string text = std::to_string(inOrder) + " of " + std::to_string(chainFiles) + ";";
    for (const std::string& side : sides) text += " " + side;
    return text;
  });
  ASSERT_TRUE(report.has_value()) << "the child failed";
  const std::string all = std::to_string(kDepth);
  EXPECT_EQ(*report, all + " of " + all + "; g1 g2500");
}

}  // namespace
}  // namespace quarn
