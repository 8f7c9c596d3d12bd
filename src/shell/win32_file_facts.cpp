// The Windows file facts: attributes, size and last-write time from GetFileAttributesExW.
#include "shell/win32_file_facts.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "shell/wide_text.h"
#include "shell/win32_paths.h"

namespace quarn {

FileFacts ReadWin32FileFacts(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return FileFacts{};
  return FactsFromAttributes(data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow,
                             data.ftLastWriteTime);
}

FileFacts Win32FileFacts::Read(std::string_view path) {
  return ReadWin32FileFacts(SystemPath(path));
}

void Win32FileFacts::ReadFolderRun(const PathList& paths, std::size_t first, std::size_t end,
                                   FileFacts* facts) {
  WIN32_FIND_DATAW data;
  const HANDLE find =
      FindFirstFileExW(ChildPath(SystemPath(paths.Folder(first)), L"*").c_str(), FindExInfoBasic,
                       &data, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) {
    FileFactsSource::ReadFolderRun(paths, first, end, facts);
    return;
  }
  // The run's names (a name found twice, under two routes' paths, gets its facts twice).
  std::unordered_map<std::wstring, std::vector<std::size_t>> wanted;
  for (std::size_t i = first; i < end; ++i) {
    facts[i - first] = FileFacts{};
    wanted[WideFromUtf8(paths.Name(i))].push_back(i - first);
  }
  do {
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const auto at = wanted.find(data.cFileName);
    if (at == wanted.end()) continue;
    const FileFacts listed = FactsFromAttributes(data.dwFileAttributes, data.nFileSizeHigh,
                                                 data.nFileSizeLow, data.ftLastWriteTime);
    for (const std::size_t index : at->second) facts[index] = listed;
  } while (FindNextFileW(find, &data));
  FindClose(find);
}

}  // namespace quarn
