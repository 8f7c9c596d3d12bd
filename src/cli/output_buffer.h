// Writing quarn-find's output: a large buffer over a file descriptor that copes with short
// writes, interrupts, non-blocking descriptors and a reader that has gone away.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace quarn {

// Exit status after the output could not be written.
inline constexpr int kExitWriteError = 1;

// Writes a message to stderr. Whether it arrives never changes the exit status, so a failed
// write is left alone.
void WriteMessage(std::string_view message);

// Writes all of `data` to `fd`. A reader that has gone away (EPIPE) ends the program quietly
// with success: the output was simply not wanted. Any other error is reported on stderr and
// ends the program with kExitWriteError.
void WriteAll(int fd, std::string_view data);

// A large output buffer over a file descriptor, written with write(2) when full. On a terminal
// each record is written as soon as it ends, so a person watching sees the files as they come.
class OutputBuffer {
 public:
  // A buffer over `fd`, which stays open.
  explicit OutputBuffer(int fd);
  // Writes what is still buffered.
  ~OutputBuffer();
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  // Adds `text` to the output.
  void Append(std::string_view text);
  // Adds one byte to the output.
  void Append(char c);
  // Ends a path or row with `terminator`.
  void EndRecord(char terminator);
  // Writes what is buffered.
  void Flush();

 private:
  static constexpr std::size_t kCapacity = 256 * 1024;
  int fd_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  bool flushEachRecord_;
};

}  // namespace quarn
