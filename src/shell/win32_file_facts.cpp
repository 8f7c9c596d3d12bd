// The Windows file facts: attributes, size and last-write time from GetFileAttributesExW.
#include "shell/win32_file_facts.h"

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

}  // namespace quarn
