#include "shell/mount_table.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "search/whole_number.h"

namespace quarn {

namespace {

// Kernel file systems that show kernel objects rather than stored files.
constexpr std::array<std::string_view, 20> kPseudoTypes = {
    "bpf",      "binfmt_misc", "cgroup",     "cgroup2",   "configfs", "debugfs", "devpts",
    "devtmpfs", "efivarfs",    "fusectl",    "hugetlbfs", "mqueue",   "nfsd",    "proc",
    "pstore",   "rpc_pipefs",  "securityfs", "selinuxfs", "sysfs",    "tracefs"};

// Splits off the next blank-separated field of `line`; empty when none is left.
std::string_view NextField(std::string_view& line) {
  std::size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    line = {};
    return {};
  }
  std::size_t end = line.find(' ', start);
  if (end == std::string_view::npos) end = line.size();
  std::string_view field = line.substr(start, end - start);
  line.remove_prefix(end);
  return field;
}

bool IsOctalDigit(char c) {
  return c >= '0' && c <= '7';
}

// Fields: id, parent id, major:minor, root, mount point, options, optional fields..., "-",
// type, source, super options.
bool ParseLine(std::string_view line, MountEntry& entry) {
  NextField(line);  // mount id
  NextField(line);  // parent id
  std::string_view device = NextField(line);
  NextField(line);  // root within the file system
  std::string_view mountPoint = NextField(line);
  std::string_view field = NextField(line);  // mount options
  do {
    field = NextField(line);
  } while (!field.empty() && field != "-");
  std::string_view type = NextField(line);
  std::size_t colon = device.find(':');
  if (mountPoint.empty() || type.empty() || colon == std::string_view::npos) return false;
  const auto major = ParseWholeNumber<std::uint32_t>(device.substr(0, colon));
  const auto minor = ParseWholeNumber<std::uint32_t>(device.substr(colon + 1));
  if (!major || !minor) return false;
  entry.major = *major;
  entry.minor = *minor;
  entry.mountPoint = UnescapeMountField(mountPoint);
  entry.type = UnescapeMountField(type);
  return true;
}

}  // namespace

std::string UnescapeMountField(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && IsOctalDigit(field[i + 1]) &&
        IsOctalDigit(field[i + 2]) && IsOctalDigit(field[i + 3])) {
      out += static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) |
                               (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
  std::vector<MountEntry> entries;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    if (end == std::string_view::npos) end = text.size();
    MountEntry entry;
    if (ParseLine(text.substr(0, end), entry)) entries.push_back(std::move(entry));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return entries;
}

bool IsPseudoFileSystem(std::string_view type) {
  return std::find(kPseudoTypes.begin(), kPseudoTypes.end(), type) != kPseudoTypes.end();
}

bool IsAutomountPoint(std::string_view type) {
  return type == "autofs";
}

std::vector<MountEntry> VisibleMounts(const std::vector<MountEntry>& mounts) {
  std::unordered_map<std::string_view, std::size_t> lastAt;  // mount point -> its last entry
  for (std::size_t i = 0; i < mounts.size(); ++i) lastAt[mounts[i].mountPoint] = i;
  std::vector<MountEntry> visible;
  for (std::size_t i = 0; i < mounts.size(); ++i) {
    if (lastAt[mounts[i].mountPoint] == i) visible.push_back(mounts[i]);
  }
  return visible;
}

std::vector<MountEntry> VisiblePseudoMounts(const std::vector<MountEntry>& mounts) {
  std::vector<MountEntry> visible = VisibleMounts(mounts);
  std::erase_if(visible, [](const MountEntry& mount) { return !IsPseudoFileSystem(mount.type); });
  return visible;
}

}  // namespace quarn
