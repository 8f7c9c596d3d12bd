// Reading quarn-find.exe's command line.
// clang-format off: windows.h comes before the other Windows headers.
#include <windows.h>
// clang-format on
#include <shellapi.h>

#include "shell/win32_command_line.h"

namespace quarn {
namespace {

// The command line split as CommandLineToArgvW does, less the program's name.
std::vector<std::wstring> SplitAsTheRuntimeDoes(const std::wstring& line) {
  std::vector<std::wstring> words;
  int count = 0;
  wchar_t** split = CommandLineToArgvW(line.c_str(), &count);
  if (split == nullptr) return words;
  for (int i = 1; i < count; ++i) words.emplace_back(split[i]);
  LocalFree(split);
  return words;
}

// The command line split at blanks and tabs outside double quotes, the quotes dropped and
// every backslash a plain character; the program's name (quoted or up to the first blank)
// left out.
std::vector<std::wstring> SplitWithPlainBackslashes(std::wstring_view line) {
  std::size_t at = 0;
  if (!line.empty() && line[0] == L'"') {
    at = line.find(L'"', 1);
    at = at == std::wstring_view::npos ? line.size() : at + 1;
  }
  while (at < line.size() && line[at] != L' ' && line[at] != L'\t') ++at;
  std::vector<std::wstring> words;
  std::wstring word;
  bool inWord = false;
  bool quoted = false;
  for (; at < line.size(); ++at) {
    const wchar_t c = line[at];
    if (c == L'"') {
      quoted = !quoted;
      inWord = true;
    } else if ((c == L' ' || c == L'\t') && !quoted) {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

}  // namespace

std::vector<std::wstring> SplitProgramArguments(const std::wstring& line) {
  std::vector<std::wstring> words = SplitAsTheRuntimeDoes(line);
  for (const std::wstring& word : words) {
    if (word.find(L'"') != std::wstring::npos) return SplitWithPlainBackslashes(line);
  }
  return words;
}

}  // namespace quarn
