// Writing quarn-find's output with write(2).
#include "cli/output_buffer.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace quarn {
namespace {

// Waits until `fd` takes output again (a non-blocking descriptor whose reader is behind).
// False when it cannot be waited for.
bool WaitUntilWritable(int fd) {
  pollfd target{fd, POLLOUT, 0};
  while (poll(&target, 1, -1) < 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// Writes all of `data` to `fd`, retrying short writes and interrupts and waiting while a
// non-blocking descriptor is full. Returns 0, or the errno of the write that failed.
int WriteFully(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = write(fd, data.data(), data.size());
    if (written < 0) {
      const int error = errno;
      if (error == EINTR) continue;
      if ((error == EAGAIN || error == EWOULDBLOCK) && WaitUntilWritable(fd)) continue;
      return error;
    }
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

}  // namespace

void WriteMessage(std::string_view message) {
  (void)WriteFully(STDERR_FILENO, message);
}

void WriteAll(int fd, std::string_view data) {
  const int error = WriteFully(fd, data);
  if (error == 0) return;
  if (error == EPIPE) _exit(0);
  WriteMessage(std::string("quarn-find: write error: ") + std::strerror(error) + "\n");
  _exit(kExitWriteError);
}

OutputBuffer::OutputBuffer(int fd) : fd_(fd), buffer_(kCapacity), flushEachRecord_(isatty(fd)) {}

OutputBuffer::~OutputBuffer() {
  Flush();
}

void OutputBuffer::Append(std::string_view text) {
  if (text.empty()) return;  // an empty view may have no data at all
  if (text.size() > kCapacity - used_) {
    Flush();
    if (text.size() >= kCapacity) {
      WriteAll(fd_, text);
      return;
    }
  }
  std::memcpy(buffer_.data() + used_, text.data(), text.size());
  used_ += text.size();
}

void OutputBuffer::Append(char c) {
  if (used_ == kCapacity) Flush();
  buffer_[used_++] = c;
}

void OutputBuffer::EndRecord(char terminator) {
  Append(terminator);
  if (flushEachRecord_) Flush();
}

void OutputBuffer::Flush() {
  WriteAll(fd_, std::string_view(buffer_.data(), used_));
  used_ = 0;
}

}  // namespace quarn
