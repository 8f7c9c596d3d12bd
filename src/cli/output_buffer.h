// Writing quarn-find's output: a large buffer over a standard stream, and what happens when a
// write fails (the writing itself is the platform's: output_stream.h).
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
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
// While an OutputFlusher runs beside the writer, Append, EndRecord and Flush are called with
// Writing() held.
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

  // Holds the buffer for the calling thread's writing (of a record, or of the rest).
  [[nodiscard]] std::unique_lock<std::mutex> Writing() { return std::unique_lock(mutex_); }
  // Writes what is buffered when nothing was written for `pause`; takes the buffer itself.
  void FlushAfterPause(std::chrono::steady_clock::duration pause);

 private:
  static constexpr std::size_t kCapacity = 256 * 1024;
  StandardStream stream_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  bool flushEachRecord_;
  std::mutex mutex_;
  std::chrono::steady_clock::time_point lastWrite_ = std::chrono::steady_clock::now();
};

// Writes what waits in an output buffer after a pause of kFlushPause without a write (a walker
// stuck on a slow share must not hold back what was found), and before the program ends by
// SIGINT or SIGTERM (the program then ends by that signal), on a thread of its own while it
// lives. Made before any walk thread, so that only its thread takes those signals.
class OutputFlusher {
 public:
  static constexpr auto kFlushPause = std::chrono::milliseconds(100);
  // Starts watching `out`.
  explicit OutputFlusher(OutputBuffer& out);
  // Writes what waits and stops watching; a signal that came meanwhile then ends the program.
  ~OutputFlusher();
  OutputFlusher(const OutputFlusher&) = delete;
  OutputFlusher& operator=(const OutputFlusher&) = delete;

 private:
  struct State;
  State* state_;
};

}  // namespace quarn
