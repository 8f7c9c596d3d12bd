// Writing quarn-find's output: a large buffer over a standard stream, and what happens when a
// write fails (the writing itself is the platform's: output_stream.h).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "cli/output_stream.h"

namespace quarn {

// Exit status after the output could not be written.
inline constexpr int kExitWriteError = 1;

// Writes a message to stderr. Whether it arrives never changes the exit status, so a failed
// write is left alone.
void WriteMessage(std::string_view message);

// Writes all of `data` to `stream`. A reader that has gone away ends the program quietly with
// success: the output was simply not wanted. Any other error is reported on stderr and ends
// the program with kExitWriteError.
void WriteAll(StandardStream stream, std::string_view data);

// A large output buffer over a standard stream, written when full. On a terminal
// each record is written as soon as it ends, so a person watching sees the files as they come.
class OutputBuffer {
 public:
  // A buffer over `stream`.
  explicit OutputBuffer(StandardStream stream);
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
  StandardStream stream_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  bool flushEachRecord_;
};

}  // namespace quarn
