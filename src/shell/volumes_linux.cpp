// Volumes from the Linux mount table.
#include <algorithm>
#include <array>

#include "shell/volumes.h"

namespace quarn {
namespace {

// File systems that hold a user's files on a disk, a removable medium or a network share.
// Pseudo (proc, sysfs, tmpfs ...), container (overlay) and packaging (squashfs) file systems
// are not among them.
constexpr std::array<std::string_view, 26> kStorageTypes = {
    "ext2",    "ext3", "ext4",    "xfs",   "btrfs", "bcachefs", "f2fs",  "jfs",     "reiserfs",
    "nilfs2",  "zfs",  "vfat",    "msdos", "exfat", "ntfs",     "ntfs3", "fuseblk", "hfs",
    "hfsplus", "apfs", "iso9660", "udf",   "nfs",   "nfs4",     "cifs",  "smb3"};

// Folders below which mounted volumes are shown to the user (removable media, extra disks,
// home folders); system mounts such as /boot or /var are left out.
constexpr std::array<std::string_view, 4> kUserMountFolders = {"/media", "/mnt", "/run/media",
                                                               "/home"};

// User-space file systems ("fuse.sshfs", "fuse.rclone" ...) mounted where a user keeps
// volumes are shares or disks too.
constexpr std::string_view kUserSpaceTypePrefix = "fuse.";

bool IsStorageType(std::string_view type) {
  return type.starts_with(kUserSpaceTypePrefix) ||
         std::find(kStorageTypes.begin(), kStorageTypes.end(), type) != kStorageTypes.end();
}

bool IsUserMountPoint(std::string_view path) {
  return std::any_of(kUserMountFolders.begin(), kUserMountFolders.end(),
                     [path](std::string_view folder) {
                       return path.substr(0, folder.size()) == folder &&
                              (path.size() == folder.size() || path[folder.size()] == '/');
                     });
}

}  // namespace

std::vector<std::string> SelectVolumes(const std::vector<MountEntry>& mounts) {
  std::vector<std::string> volumes = {"/"};
  for (const MountEntry& mount : mounts) {
    if (!IsStorageType(mount.type) || !IsUserMountPoint(mount.mountPoint)) continue;
    if (std::find(volumes.begin(), volumes.end(), mount.mountPoint) != volumes.end()) continue;
    volumes.push_back(mount.mountPoint);
  }
  return volumes;
}

std::vector<std::string> ListVolumes() {
  return SelectVolumes(ReadMountTable());
}

}  // namespace quarn
