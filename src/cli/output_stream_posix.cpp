// The standard streams on Linux: write(2) on descriptors 1 and 2.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/output_stream.h"

namespace quarn {
namespace {

int DescriptorOf(StandardStream stream) {
  return stream == StandardStream::kOutput ? STDOUT_FILENO : STDERR_FILENO;
}

// Waits until `fd` takes output again (a non-blocking descriptor whose reader is behind).
// False when it cannot be waited for.
bool WaitUntilWritable(int fd) {
  pollfd target{fd, POLLOUT, 0};
  while (poll(&target, 1, -1) < 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

StreamWriteResult WriteToStream(StandardStream stream, std::string_view data) {
  const int fd = DescriptorOf(stream);
  while (!data.empty()) {
    const ssize_t written = write(fd, data.data(), data.size());
    if (written < 0) {
      const int error = errno;
      if (error == EINTR) continue;
      if ((error == EAGAIN || error == EWOULDBLOCK) && WaitUntilWritable(fd)) continue;
      // SIGPIPE is ignored (see quarn_find_main_posix.cpp), so a closed pipe shows as EPIPE.
      if (error == EPIPE) return {WriteOutcome::kReaderGone, {}};
      return {WriteOutcome::kFailed, std::strerror(error)};
    }
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

bool IsInteractive(StandardStream stream) {
  return isatty(DescriptorOf(stream)) != 0;
}

}  // namespace quarn
