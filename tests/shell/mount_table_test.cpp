#include "shell/mount_table.h"

#include <gtest/gtest.h>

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
  for (const char* type :
       {"proc", "sysfs", "devtmpfs", "cgroup", "cgroup2", "debugfs", "tracefs", "securityfs",
        "pstore", "bpf", "configfs", "fusectl", "mqueue", "hugetlbfs"}) {
    EXPECT_TRUE(IsPseudoFileSystem(type)) << type;
  }
  for (const char* type : {"ext4", "tmpfs", "btrfs", "fuse.sshfs", "nfs", "overlay", "autofs"}) {
    EXPECT_FALSE(IsPseudoFileSystem(type)) << type;
  }
}

}  // namespace
}  // namespace quarn
