#include "shell/mount_table.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/child_process.h"
#include "common/collect_matching_files.h"
#include "common/temp_folder.h"
#include "search/walk.h"
#include "shell/linux_folder_source.h"

namespace quarn {
namespace {

TEST(MountTableTest, ParsesMountinfoLines) {
  const std::string text =
      "22 1 0:21 / /proc rw,nosuid,nodev,noexec,relatime shared:12 - proc proc rw\n"
      "23 1 0:22 / /sys rw,nosuid shared:2 - sysfs sysfs rw\n"
      "26 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw,errors=remount-ro\n"
      "40 26 8:17 /data /mnt/my\\040disk\\134x rw master:1 propagate_from:2 - ext4 /dev/sdb1 rw\n"
      "41 23 0:35 / /sys/kernel/debug rw - debugfs debugfs rw\n"
      "broken line\n"
      "42 26 0:50 / /run/user/1000 rw,nosuid - tmpfs tmpfs rw";  // no final newline
  const std::vector<MountEntry> mounts = ParseMountInfo(text);
  // Seven lines go in and six entries come out: "broken line" is dropped, and the last line counts
  // although no newline ends it. Index 5 is therefore the line after the broken one.
  ASSERT_EQ(mounts.size(), 6u);
  EXPECT_EQ(mounts[0].mountPoint, "/proc");
  EXPECT_EQ(mounts[0].type, "proc");
  EXPECT_EQ(mounts[0].major, 0u);
  EXPECT_EQ(mounts[0].minor, 21u);
  EXPECT_EQ(mounts[2].major, 259u);
  EXPECT_EQ(mounts[2].minor, 2u);
  // Optional fields before "-" are skipped whatever their number; escapes are decoded.
  EXPECT_EQ(mounts[3].mountPoint, "/mnt/my disk\\x");
  EXPECT_EQ(mounts[3].type, "ext4");
  EXPECT_EQ(mounts[4].type, "debugfs");
  EXPECT_EQ(mounts[5].mountPoint, "/run/user/1000");

  std::vector<std::string> pseudo;
  for (const MountEntry& mount : mounts) {
    if (IsPseudoFileSystem(mount.type)) pseudo.push_back(mount.mountPoint);
  }
  EXPECT_EQ(pseudo, (std::vector<std::string>{"/proc", "/sys", "/sys/kernel/debug"}));
}

// "\040" is octal for 32, a space. "\04" at the end has too few digits and "\9" is not octal, so
// both stay as written. A decoded backslash does not start another escape: "\134\134" gives two
// backslashes.
TEST(MountTableTest, UnescapesOnlyThreeDigitOctal) {
  const struct {
    const char* field;
    const char* decoded;
  } kCases[] = {
      {"/a\\040b", "/a b"}, {"\\011tab\\012nl", "\ttab\nnl"}, {"/end\\04", "/end\\04"},
      {"/x\\9", "/x\\9"},   {"\\134\\134", "\\\\"},           {"/plain", "/plain"},
  };
  for (const auto& c : kCases) EXPECT_EQ(UnescapeMountField(c.field), c.decoded) << c.field;
}

TEST(MountTableTest, PseudoTypes) {
  for (const char* type : {"proc", "sysfs", "devtmpfs", "cgroup", "cgroup2", "debugfs", "tracefs",
                           "securityfs", "pstore", "bpf", "configfs", "fusectl", "mqueue",
                           "hugetlbfs", "devpts", "rpc_pipefs", "nfsd"}) {
    EXPECT_TRUE(IsPseudoFileSystem(type)) << type;
  }
  for (const char* type : {"ext4", "tmpfs", "btrfs", "fuse.sshfs", "nfs", "overlay", "autofs"}) {
    EXPECT_FALSE(IsPseudoFileSystem(type)) << type;
  }
}

// The mount points of VisiblePseudoMounts for a mountinfo text.
std::vector<std::string> VisiblePseudoPoints(const std::string& text) {
  std::vector<std::string> points;
  for (const MountEntry& mount : VisiblePseudoMounts(ParseMountInfo(text))) {
    // Point and type are joined so that one comparison checks which mounts remain, their types and
    // their order.
    points.push_back(mount.mountPoint + " " + mount.type);
  }
  return points;
}

TEST(MountTableTest, OnlyTheLastMountAtAPathDecidesWhetherItIsPseudo) {
  // Shared by the cases below. Its /proc and /sys come back in each expected list, so the lists
  // differ only in what happens at /x/over.
  const std::string base =
      "26 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n"
      "22 26 0:21 / /proc rw,nosuid shared:12 - proc proc rw\n"
      "23 26 0:22 / /sys rw,nosuid shared:2 - sysfs sysfs rw\n";
  // tmpfs mounted over proc: /x/over holds stored files and is searched.
  EXPECT_EQ(VisiblePseudoPoints(base + "60 26 0:21 / /x/over rw - proc proc rw\n"
                                       "61 60 0:40 / /x/over rw - tmpfs tmpfs rw\n"),
            (std::vector<std::string>{"/proc proc", "/sys sysfs"}));
  // proc mounted over tmpfs: /x/over is a pseudo file system again.
  EXPECT_EQ(VisiblePseudoPoints(base + "60 26 0:40 / /x/over rw - tmpfs tmpfs rw\n"
                                       "61 60 0:21 / /x/over rw - proc proc rw\n"),
            (std::vector<std::string>{"/proc proc", "/sys sysfs", "/x/over proc"}));
  // Two pseudo mounts stacked: the last one is the one seen; another path is not affected.
  EXPECT_EQ(VisiblePseudoPoints(base + "60 26 0:21 / /x/over rw - proc proc rw\n"
                                       "61 26 0:40 / /x/overt rw - tmpfs tmpfs rw\n"
                                       "62 60 0:22 / /x/over rw - sysfs sysfs rw\n"),
            (std::vector<std::string>{"/proc proc", "/sys sysfs", "/x/over sysfs"}));
}

constexpr int kCannotMount = 77;

// In a child with a mount namespace of its own (not shared back, so its mounts end with it):
// `mountAll` mounts, then the files `made` (below `temp`) are made and `temp` is walked.
// Returns the found paths below `temp`, sorted, one a line; exit code kCannotMount when
// mounting is not permitted.
std::optional<ChildRun> WalkAfterMounting(const TempFolder& temp,
                                          const std::function<bool()>& mountAll,
                                          const std::vector<std::string>& made) {
  return RunInChild([&] {
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 || !mountAll()) {
      _exit(kCannotMount);
    }
    for (const std::string& file : made) temp.File(file);
    PosixFolderSource source;
    std::vector<std::string> found = CollectMatchingFiles(source, temp.Path(), "", true).Paths();
    std::sort(found.begin(), found.end());
    std::string text;
    for (const std::string& path : found) text += path.substr(temp.Path().size()) + "\n";
    return text;
  });
}

TEST(MountTableTest, StoredFileSystemMountedOverAPseudoOneIsSearched) {
  TempFolder temp;
  temp.Folder("over");
  temp.Folder("under");
  temp.File("top.txt");
  const std::string over = temp / "over";
  const std::string under = temp / "under";
  // tmpfs over proc at "over", proc over tmpfs at "under".
  const std::optional<ChildRun> run =
      WalkAfterMounting(temp,
                        [&] {
                          return mount("proc", over.c_str(), "proc", 0, nullptr) == 0 &&
                                 mount("tmpfs", over.c_str(), "tmpfs", 0, nullptr) == 0 &&
                                 mount("tmpfs", under.c_str(), "tmpfs", 0, nullptr) == 0 &&
                                 mount("proc", under.c_str(), "proc", 0, nullptr) == 0;
                        },
                        {"over/in.txt"});
  ASSERT_TRUE(run);
  if (run->exitCode == kCannotMount) GTEST_SKIP() << "mounting is not permitted here";
  ASSERT_EQ(run->exitCode, 0);
  EXPECT_EQ(run->output, "/over/in.txt\n/top.txt\n");
}

TEST(MountTableTest, AStoredFileSystemMountedInsideAPseudoOneIsSearchedAndNothingElseOfIt) {
  TempFolder temp;
  temp.Folder("p");
  temp.File("top.txt");
  const std::string pseudo = temp / "p";
  const std::string inside = temp / "p/sys";
  // As /dev/shm below /dev: proc at "p", a tmpfs on its folder "sys".
  const std::optional<ChildRun> run =
      WalkAfterMounting(temp,
                        [&] {
                          return mount("proc", pseudo.c_str(), "proc", 0, nullptr) == 0 &&
                                 mount("tmpfs", inside.c_str(), "tmpfs", 0, nullptr) == 0;
                        },
                        {"p/sys/marker"});
  ASSERT_TRUE(run);
  if (run->exitCode == kCannotMount) GTEST_SKIP() << "mounting is not permitted here";
  ASSERT_EQ(run->exitCode, 0);
  EXPECT_EQ(run->output, "/p/sys/marker\n/top.txt\n");
}

}  // namespace
}  // namespace quarn
