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

namespace quarn {

// The user and group "nobody".
inline constexpr uid_t kNobodyUser = 65534;
inline constexpr gid_t kNobodyGroup = 65534;

// Runs `work` in a forked child that runs as nobody (no supplementary groups) and returns what
// it returned; nullopt when the test does not run as root (the permissions it sets up would not
// stop a walk run as the owner either way) or the child could not give up its rights.
inline std::optional<std::string> RunAsNobody(const std::function<std::string()>& work) {
  if (geteuid() != 0) return std::nullopt;
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    if (setgroups(0, nullptr) != 0 || setgid(kNobodyGroup) != 0 || setuid(kNobodyUser) != 0 ||
        geteuid() != kNobodyUser) {
      _exit(3);
    }
    const std::string text = work();
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = write(pipeFds[1], text.data() + done, text.size() - done);
      if (n <= 0) _exit(4);
      done += static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(pipeFds[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; child > 0 && (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipeFds[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return std::nullopt;
  }
  return text;
}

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
