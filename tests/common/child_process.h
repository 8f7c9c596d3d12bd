// Work done in a forked child process, its text sent back through a pipe: for tests that change
// limits, mounts or the user for the work alone. Also the pipes that tests of child programs
// read their output through.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace quarn {

// The user and group "nobody".
inline constexpr uid_t kNobodyUser = 65534;
inline constexpr gid_t kNobodyGroup = 65534;

// Whether this build runs under AddressSanitizer, whose shadow memory takes far more address
// space than any address-space limit (ulimit -v) a test could give a child.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// The two ends of a pipe, both closed on exec; -1 where no pipe could be made.
struct Pipe {
  int readEnd = -1;
  int writeEnd = -1;
};

// A new pipe; both ends -1 when none could be made.
inline Pipe OpenPipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  return {fds[0], fds[1]};
}

// Reads `fd` to its end and closes it.
inline std::string ReadToEnd(int fd) {
  std::string text;
  char buffer[65536];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return text;
}

// How a child ended and what it wrote.
struct ChildRun {
  int exitCode = -1;
  std::string output;
};

// Runs `work` in a forked child and returns the text it returned with exit code 0; `work` may
// end the child itself with _exit(code) to report something else. Nullopt when no child could
// be made or it did not exit normally.
inline std::optional<ChildRun> RunInChild(const std::function<std::string()>& work) {
  const Pipe pipe = OpenPipe();
  if (pipe.readEnd < 0) return std::nullopt;
  const pid_t child = fork();
  if (child == 0) {
    close(pipe.readEnd);
    const std::string text = work();
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t n = write(pipe.writeEnd, text.data() + done, text.size() - done);
      if (n <= 0) _exit(125);
      done += static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(pipe.writeEnd);
  ChildRun run;
  if (child > 0) {
    run.output = ReadToEnd(pipe.readEnd);
  } else {
    close(pipe.readEnd);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return std::nullopt;
  run.exitCode = WEXITSTATUS(status);
  return run;
}

// The text `work` returned in a child that succeeded; nullopt otherwise.
inline std::optional<std::string> OutputOfChild(const std::function<std::string()>& work) {
  const std::optional<ChildRun> run = RunInChild(work);
  if (!run || run->exitCode != 0) return std::nullopt;
  return run->output;
}

// Runs `work` in a child that runs as nobody (no supplementary groups) and returns its text;
// nullopt when the test does not run as root or the child could not give up its rights.
inline std::optional<std::string> RunAsNobody(const std::function<std::string()>& work) {
  if (geteuid() != 0) return std::nullopt;
  return OutputOfChild([&] {
    if (setgroups(0, nullptr) != 0 || setgid(kNobodyGroup) != 0 || setuid(kNobodyUser) != 0 ||
        geteuid() != kNobodyUser) {
      _exit(126);
    }
    return work();
  });
}

}  // namespace quarn
