// Helpers for tests on hostile trees: work done as an unprivileged user in a child process, and
// special files (FIFOs, sockets, device nodes) made at a path.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/child_process.h"

namespace quarn {

// Texts joined with a NUL after each, and split again: found paths may hold any other byte.
inline std::string JoinWithNul(const std::vector<std::string>& texts) {
  std::string joined;
  for (const std::string& text : texts) {
    joined += text;
    joined.push_back('\0');
  }
  return joined;
}
inline std::vector<std::string> SplitAtNul(const std::string& joined) {
  std::vector<std::string> texts;
  std::size_t start = 0;
  for (std::size_t end; (end = joined.find('\0', start)) != std::string::npos; start = end + 1) {
    texts.push_back(joined.substr(start, end - start));
  }
  return texts;
}

// Binds an AF_UNIX stream socket to `path` (shorter than 108 bytes) and closes it: the socket
// file stays. False when that fails.
inline bool MakeSocketFile(const std::string& path) {
  sockaddr_un address{};
  if (path.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.data(), path.size());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return bound;
}

// Makes a character device node like /dev/null (1, 3) at `path`; false without the right to.
inline bool MakeNullDevice(const std::string& path) {
  return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

}  // namespace quarn
