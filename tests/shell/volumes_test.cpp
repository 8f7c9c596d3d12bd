// The volumes that get a button: the root first, then the disks a user sees.
#include "shell/volumes.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "shell/mount_table.h"

namespace quarn {
namespace {

// The volumes of the mountinfo file `text`.
std::vector<std::string> VolumesFromMountInfo(std::string_view text) {
  return SelectVolumes(ParseMountInfo(text));
}

TEST(VolumesTest, RootFirstThenUserVisibleDisksWithoutPseudoFileSystems) {
  const char* mountInfo =
      "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
      "22 27 0:21 / /sys rw,relatime - sysfs sysfs rw\n"
      "23 27 0:6 / /dev rw,relatime - devtmpfs devtmpfs rw\n"
      "25 23 0:23 / /dev/shm rw,relatime - tmpfs tmpfs rw\n"
      "27 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda1 rw\n"
      "30 27 259:2 / /boot/efi rw,relatime shared:5 - vfat /dev/nvme0n1p1 rw\n"
      "31 27 259:3 / /home rw,relatime shared:6 - ext4 /dev/nvme0n1p3 rw\n"
      "40 27 0:40 / /run/user/1000 rw - tmpfs tmpfs rw\n"
      "41 27 7:1 / /snap/core/123 ro - squashfs /dev/loop1 ro\n"
      "42 27 0:45 / /var/lib/docker/overlay2/x/merged rw - overlay overlay rw\n"
      "43 27 8:17 / /media/ann/USB\\040STICK rw,nosuid shared:9 - vfat /dev/sdb1 rw\n"
      "44 27 8:33 / /run/media/ann/Backup rw - exfat /dev/sdc1 rw\n"
      "45 27 8:49 / /mnt/data rw - xfs /dev/sdd1 rw\n"
      "46 27 8:49 / /mnt/data rw - xfs /dev/sdd1 rw\n"
      "47 27 0:50 / /mnt/nas rw - nfs4 nas:/export rw\n"
      "48 27 0:51 / /mnt/ram rw - tmpfs tmpfs rw\n"
      "49 27 254:0 /etc/hosts /etc/hosts rw - ext4 /dev/vda1 rw\n"
      "50 27 8:65 / /mediaextra rw - ext4 /dev/sde1 rw\n"
      "51 27 0:52 / /mnt/remote rw - fuse.sshfs ann@host:/ rw\n"
      "52 40 0:53 / /run/user/1000/doc rw - fuse.portal portal rw\n";
  EXPECT_EQ(VolumesFromMountInfo(mountInfo),
            (std::vector<std::string>{"/", "/home", "/media/ann/USB STICK", "/run/media/ann/Backup",
                                      "/mnt/data", "/mnt/nas", "/mnt/remote"}));
}

TEST(VolumesTest, ContainerRootAndNoMountTableStillGiveTheRoot) {
  EXPECT_EQ(VolumesFromMountInfo("1 0 0:30 / / rw - overlay overlay rw\n"),
            std::vector<std::string>{"/"});
  EXPECT_EQ(VolumesFromMountInfo(""), std::vector<std::string>{"/"});
  EXPECT_EQ(ListVolumes().front(), "/");
}

}  // namespace
}  // namespace quarn
