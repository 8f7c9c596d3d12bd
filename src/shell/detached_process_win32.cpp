// Starting programs on Windows: CreateProcessW with a quoted command line, never a shell; the
// working folder in UTF-8.
#include <windows.h>

#include <thread>

#include "shell/launcher.h"
#include "shell/wide_text.h"
#include "shell/win32_command_line.h"

namespace quarn {

std::wstring JoinCommandLine(const std::vector<std::wstring>& arguments) {
  std::wstring line;
  for (const std::wstring& argument : arguments) {
    if (!line.empty()) line += L' ';
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
      line += argument;
      continue;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
      if (c == L'\\') {
        ++backslashes;
        continue;
      }
      // Backslashes count as escapes only before a quote: double them there.
      line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
      backslashes = 0;
      line += c;
    }
    line.append(2 * backslashes, L'\\');  // before the closing quote
    line += L'"';
  }
  return line;
}

std::string CurrentWorkingFolder() {
  const DWORD length = GetCurrentDirectoryW(0, nullptr);
  if (length == 0) return "C:\\";
  std::wstring folder(length, L'\0');
  folder.resize(GetCurrentDirectoryW(length, folder.data()));
  return Utf8FromWide(folder);
}

bool StartDetached(const std::string& program, const std::vector<std::string>& arguments,
                   ProgramEnded ended) {
  std::vector<std::wstring> words = {WideFromUtf8(program)};
  for (const std::string& argument : arguments) words.push_back(WideFromUtf8(argument));
  std::wstring line = JoinCommandLine(words);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // The program is searched for as CreateProcessW does when no application name is given.
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE,
                      DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup,
                      &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  // The caller never waits: a thread of its own waits for the program's end.
  std::thread([handle = process.hProcess, ended = std::move(ended)] {
    WaitForSingleObject(handle, INFINITE);
    DWORD exitCode = 0;
    const bool known = GetExitCodeProcess(handle, &exitCode) != 0;
    CloseHandle(handle);
    if (ended && known) ended(static_cast<int>(exitCode));
  }).detach();
  return true;
}

}  // namespace quarn
