// quarn-find.exe's `main`: the arguments are read from the UTF-16 command line (the "A"
// arguments would pass through the ANSI code page and lose every name outside it) and turned
// into UTF-8, the program's text inside.
// clang-format off: windows.h comes before the other Windows headers.
#include <windows.h>
// clang-format on
#include <shellapi.h>

#include <string>
#include <string_view>
#include <vector>

#include "cli/quarn_find.h"
#include "shell/wide_text.h"

namespace {

// The command line's words after the program's name, as UTF-8.
std::vector<std::string> ArgumentsAsUtf8() {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  if (words == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(quarn::Utf8FromWide(words[i]));
  LocalFree(words);
  return arguments;
}

// True when `stream` is a console window (not a pipe or file).
bool IsConsole(DWORD stream) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(stream), &mode) != 0;
}

}  // namespace

int main() {
  // The output is UTF-8; a console shows it as such only when told so.
  if (IsConsole(STD_OUTPUT_HANDLE) || IsConsole(STD_ERROR_HANDLE)) SetConsoleOutputCP(CP_UTF8);
  const std::vector<std::string> arguments = ArgumentsAsUtf8();
  return quarn::RunQuarnFind(std::vector<std::string_view>(arguments.begin(), arguments.end()));
}
