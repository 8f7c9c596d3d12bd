// quarn-find's output buffer over the platform's standard streams.
#include "cli/output_buffer.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace quarn {

void WriteMessage(std::string_view message) {
  (void)WriteToStream(StandardStream::kError, message);
}

void WriteAll(StandardStream stream, std::string_view data) {
  const StreamWriteResult result = WriteToStream(stream, data);
  if (result.outcome == WriteOutcome::kWritten) return;
  if (result.outcome == WriteOutcome::kReaderGone) std::_Exit(0);
  WriteMessage("quarn-find: write error: " + result.reason + "\n");
  std::_Exit(kExitWriteError);
}

OutputBuffer::OutputBuffer(StandardStream stream)
    : stream_(stream), buffer_(kCapacity), flushEachRecord_(IsInteractive(stream)) {}

OutputBuffer::~OutputBuffer() {
  Flush();
}

void OutputBuffer::Append(std::string_view text) {
  if (text.empty()) return;  // an empty view may have no data at all
  if (text.size() > kCapacity - used_) {
    Flush();
    if (text.size() >= kCapacity) {
      WriteAll(stream_, text);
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
  WriteAll(stream_, std::string_view(buffer_.data(), used_));
  used_ = 0;
  lastWrite_ = std::chrono::steady_clock::now();
}

void OutputBuffer::FlushAfterPause(std::chrono::steady_clock::duration pause) {
  const auto writing = Writing();
  if (used_ > 0 && std::chrono::steady_clock::now() - lastWrite_ >= pause) Flush();
}

}  // namespace quarn
