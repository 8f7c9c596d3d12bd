// The system's mount table: which folders are mount points of which file systems.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

// One mounted file system as a line of /proc/self/mountinfo describes it.
struct MountEntry {
  std::uint32_t major = 0;  // device number of the mounted file system
  std::uint32_t minor = 0;
  std::string mountPoint;  // absolute path, escapes decoded
  std::string type;        // file system type, e.g. "ext4", "proc"
};

// Parses the text of a mountinfo file; malformed lines are skipped.
std::vector<MountEntry> ParseMountInfo(std::string_view text);

// Decodes the octal escapes (\040 for a blank, \134 for a backslash ...) of a mountinfo field.
std::string UnescapeMountField(std::string_view field);

// True for kernel pseudo file systems (proc, sysfs, devtmpfs ...) that a file search skips.
bool IsPseudoFileSystem(std::string_view type);

// True for automount points (autofs): never a reason to pass through a pseudo file system,
// since listing one mounts what it stands for.
bool IsAutomountPoint(std::string_view type);

// The mounts that are visible at their mount points, in table order: of several mounts at one
// path only the last one in the table (mounted over the others) counts, so a stored file
// system mounted over a pseudo one hides it.
std::vector<MountEntry> VisibleMounts(const std::vector<MountEntry>& mounts);

// The visible mounts of kernel pseudo file systems.
std::vector<MountEntry> VisiblePseudoMounts(const std::vector<MountEntry>& mounts);

// Reads and parses /proc/self/mountinfo; empty when it can't be read.
std::vector<MountEntry> ReadMountTable();

}  // namespace quarn
