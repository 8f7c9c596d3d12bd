// The Windows file facts: attributes, size and last-write time from GetFileAttributesExW, or
// from the entries of one listing of a run's folder.
#include "shell/win32_file_facts.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "shell/wide_text.h"
#include "shell/win32_paths.h"

namespace quarn {
namespace {

// Orders the places of paths in a PathList by their names, and finds a name among them.
struct NameOrder {
  const PathList& paths;
  bool operator()(std::size_t a, std::size_t b) const { return paths.Name(a) < paths.Name(b); }
  bool operator()(std::size_t i, std::string_view name) const { return paths.Name(i) < name; }
  bool operator()(std::string_view name, std::size_t i) const { return name < paths.Name(i); }
};

}  // namespace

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
  const HANDLE find = StartListing(SystemPath(paths.Folder(first)), data);
  if (find == INVALID_HANDLE_VALUE) {
    // Gone since the walk, or one may reach its files but not list it.
    FileFactsSource::ReadFolderRun(paths, first, end, facts);
    return;
  }
  // The run's paths sorted by name, to find each listed name among them.
  std::vector<std::size_t> byName(end - first);
  std::iota(byName.begin(), byName.end(), first);
  std::sort(byName.begin(), byName.end(), NameOrder{paths});
  std::vector<bool> listed(end - first, false);
  std::size_t left = end - first;
  std::string name;
  do {
    name = Utf8FromWide(data.cFileName);
    const auto [from, to] = std::equal_range(byName.begin(), byName.end(), name, NameOrder{paths});
    for (auto at = from; at != to; ++at) {
      facts[*at - first] = FactsFromFindData(data);
      listed[*at - first] = true;
      --left;
    }
  } while (left > 0 && FindNextFileW(find, &data));
  FindClose(find);
  for (std::size_t i = first; i < end; ++i) {
    if (!listed[i - first]) facts[i - first] = Read(paths.Path(i));
  }
}

}  // namespace quarn
