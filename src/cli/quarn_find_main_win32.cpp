// quarn-find.exe's `main`: the arguments are read from the UTF-16 command line (the "A"
// arguments would pass through the ANSI code page and lose every name outside it) and turned
// into UTF-8, the program's text inside.
// clang-format off: windows.h comes before the other Windows headers.
#include <windows.h>
// clang-format on

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/quarn_find.h"
#include "shell/wide_text.h"
#include "shell/win32_command_line.h"

namespace {

// The console's output code page when the program started; 0 when it was left alone.
UINT savedOutputCodePage = 0;

// Gives the console back the output code page it had, so that the next program in that
// window prints as before.
void RestoreOutputCodePage() {
  if (savedOutputCodePage != 0) SetConsoleOutputCP(savedOutputCodePage);
}

// Ctrl+C, Ctrl+Break and the console's closing end the program as usual, after the code page
// is given back.
BOOL WINAPI OnConsoleControl(DWORD) {
  RestoreOutputCodePage();
  return FALSE;
}

// The command line's words after the program's name, as UTF-8; `/?` asks for the help, as it
// does of Windows' own programs.
std::vector<std::string> ArgumentsAsUtf8() {
  std::vector<std::string> arguments;
  for (const std::wstring& word : quarn::SplitProgramArguments(GetCommandLineW())) {
    arguments.push_back(word == L"/?" ? std::string("--help") : quarn::Utf8FromWide(word));
  }
  return arguments;
}

// True when `stream` is a console window (not a pipe or file).
bool IsConsole(DWORD stream) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(stream), &mode) != 0;
}

}  // namespace

int main() {
  // The output is UTF-8; a console shows it as such only when told so, and is told back at
  // the end.
  if (IsConsole(STD_OUTPUT_HANDLE) || IsConsole(STD_ERROR_HANDLE)) {
    const UINT current = GetConsoleOutputCP();
    if (current != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
      savedOutputCodePage = current;
      std::atexit(RestoreOutputCodePage);
      SetConsoleCtrlHandler(OnConsoleControl, TRUE);
    }
  }
  const std::vector<std::string> arguments = ArgumentsAsUtf8();
  const int status =
      quarn::RunQuarnFind(std::vector<std::string_view>(arguments.begin(), arguments.end()));
  RestoreOutputCodePage();
  savedOutputCodePage = 0;
  return status;
}
