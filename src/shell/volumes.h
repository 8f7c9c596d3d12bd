// The mounted volumes a user sees as drives: the root, then the mounted disks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/mount_table.h"

namespace quarn {

// Mount points of `mounts` that a user sees as drives: "/" first, then every disk or network
// share mounted below /media, /mnt, /run/media or /home, in mount order, each once.
std::vector<std::string> SelectVolumes(const std::vector<MountEntry>& mounts);

// The volumes of the running system, from /proc/self/mountinfo ("/" alone when unreadable).
std::vector<std::string> ListVolumes();

}  // namespace quarn
