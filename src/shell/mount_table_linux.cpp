#include <fstream>
#include <iterator>

#include "shell/mount_table.h"

namespace quarn {

std::vector<MountEntry> ReadMountTable() {
  std::ifstream file("/proc/self/mountinfo", std::ios::binary);
  if (!file) return {};
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return ParseMountInfo(text);
}

}  // namespace quarn
