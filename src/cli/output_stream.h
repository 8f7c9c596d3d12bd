// The standard output and error streams of quarn-find, written by the platform's own calls:
// output_stream_posix.cpp (write(2)) or output_stream_win32.cpp (WriteFile), chosen in CMake.
#pragma once

#include <string>
#include <string_view>

namespace quarn {

// A standard stream quarn-find writes to.
enum class StandardStream { kOutput, kError };

// How writing to a stream ended.
enum class WriteOutcome {
  kWritten,     // all of it was written
  kReaderGone,  // the reader went away (a closed pipe): the output was not wanted
  kFailed,      // any other error
};

// The outcome of a write, with the system's text for the error when it failed.
struct StreamWriteResult {
  WriteOutcome outcome = WriteOutcome::kWritten;
  std::string reason;
};

// Writes all of `data` to `stream`, retrying short and interrupted writes.
StreamWriteResult WriteToStream(StandardStream stream, std::string_view data);

// True when `stream` is a terminal or console that a person watches.
bool IsInteractive(StandardStream stream);

}  // namespace quarn
