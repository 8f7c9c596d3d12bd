// The standard streams on Windows: WriteFile on the standard handles, so the bytes (UTF-8)
// reach a pipe or file untranslated.
#include <windows.h>

#include <algorithm>
#include <string>

#include "cli/output_stream.h"
#include "shell/wide_text.h"

namespace quarn {
namespace {

HANDLE HandleOf(StandardStream stream) {
  return GetStdHandle(stream == StandardStream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

// The system's text for `code`, without the line end it comes with.
std::string SystemMessage(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message(text != nullptr ? text : L"", length);
  if (text != nullptr) LocalFree(text);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L' ' || message.back() == L'.')) {
    message.pop_back();
  }
  if (message.empty()) return "error " + std::to_string(code);
  return Utf8FromWide(message);
}

}  // namespace

StreamWriteResult WriteToStream(StandardStream stream, std::string_view data) {
  const HANDLE handle = HandleOf(stream);
  constexpr std::size_t kMostPerCall = 1u << 30;  // WriteFile takes a 32-bit count
  while (!data.empty()) {
    DWORD written = 0;
    const DWORD wanted = static_cast<DWORD>(std::min(data.size(), kMostPerCall));
    if (!WriteFile(handle, data.data(), wanted, &written, nullptr)) {
      const DWORD error = GetLastError();
      // The reading end of the pipe was closed (or is being closed; wine says "not
      // connected" once it is gone).
      if (error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA ||
          error == ERROR_PIPE_NOT_CONNECTED) {
        return {WriteOutcome::kReaderGone, {}};
      }
      return {WriteOutcome::kFailed, SystemMessage(error)};
    }
    // A success that wrote nothing would repeat forever.
    if (written == 0) return {WriteOutcome::kFailed, SystemMessage(ERROR_WRITE_FAULT)};
    data.remove_prefix(written);
  }
  return {};
}

bool IsInteractive(StandardStream stream) {
  DWORD mode = 0;
  return GetConsoleMode(HandleOf(stream), &mode) != 0;
}

}  // namespace quarn
