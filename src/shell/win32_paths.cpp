// Paths and file facts for the Windows system calls.
#include "shell/win32_paths.h"

#include <cerrno>
#include <vector>

#include "shell/wide_text.h"

namespace quarn {

std::wstring SystemPath(std::string_view path) {
  std::wstring wide = WideFromUtf8(path.empty() ? std::string_view(".") : path);
  if (wide.starts_with(L"\\\\?\\")) return wide;
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  // GetFullPathNameW takes long paths and resolves "." and ".." the way the shell does.
  std::vector<wchar_t> full(wide.size() + MAX_PATH + 1);
  for (;;) {
    const DWORD length =
        GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return wide;
    if (length < full.size()) {
      wide.assign(full.data(), length);
      break;
    }
    full.resize(length + 1);
  }
  if (wide.starts_with(L"\\\\.\\")) return wide;  // a device path stays as it is
  if (wide.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + wide.substr(2);
  return L"\\\\?\\" + wide;
}

std::wstring ChildPath(const std::wstring& folder, std::wstring_view name) {
  std::wstring path = folder;
  if (!path.ends_with(L'\\')) path += L'\\';
  path.append(name);
  return path;
}

HANDLE StartListing(const std::wstring& folder, WIN32_FIND_DATAW& first) {
  return FindFirstFileExW(ChildPath(folder, L"*").c_str(), FindExInfoBasic, &first,
                          FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
}

FolderError FolderErrorFromWin32(DWORD error) {
  struct Mapping {
    DWORD windows;
    FolderError posix;
  };
  static constexpr Mapping kMappings[] = {
      {ERROR_FILE_NOT_FOUND, ENOENT},
      {ERROR_PATH_NOT_FOUND, ENOENT},
      {ERROR_INVALID_DRIVE, ENOENT},
      {ERROR_BAD_NETPATH, ENETUNREACH},
      {ERROR_BAD_NET_NAME, ENETUNREACH},
      {ERROR_REM_NOT_LIST, ENETUNREACH},
      {ERROR_BAD_DEV_TYPE, ENETUNREACH},
      {ERROR_NETWORK_UNREACHABLE, ENETUNREACH},
      {ERROR_NOT_READY, ENODEV},
      {ERROR_INVALID_NAME, EINVAL},
      {ERROR_BAD_PATHNAME, EINVAL},
      {ERROR_DIRECTORY, ENOTDIR},
      {ERROR_ACCESS_DENIED, EACCES},
      {ERROR_SHARING_VIOLATION, EACCES},
      {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
      {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
      {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
      {ERROR_OUTOFMEMORY, ENOMEM},
  };
  for (const Mapping& mapping : kMappings) {
    if (mapping.windows == error) return mapping.posix;
  }
  return EIO;
}

bool ToLocalDateTime(const FILETIME& time, LocalDateTime& out) {
  SYSTEMTIME utc;
  SYSTEMTIME local;
  if (!FileTimeToSystemTime(&time, &utc) ||
      !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
    return false;
  }
  out.year = local.wYear;
  out.month = static_cast<std::int8_t>(local.wMonth);
  out.day = static_cast<std::int8_t>(local.wDay);
  out.hour = static_cast<std::int8_t>(local.wHour);
  out.minute = static_cast<std::int8_t>(local.wMinute);
  out.second = static_cast<std::int8_t>(local.wSecond);
  return true;
}

FileFacts FactsFromAttributes(DWORD attributes, DWORD sizeHigh, DWORD sizeLow,
                              const FILETIME& lastWrite) {
  FileFacts facts;
  facts.found = true;
  facts.readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  facts.hidden = (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
  facts.special = (attributes & FILE_ATTRIBUTE_SYSTEM) != 0;
  facts.size = static_cast<std::int64_t>((static_cast<std::uint64_t>(sizeHigh) << 32) | sizeLow);
  facts.timeOk = ToLocalDateTime(lastWrite, facts.modified);
  return facts;
}

FileFacts FactsFromFindData(const WIN32_FIND_DATAW& data) {
  return FactsFromAttributes(data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow,
                             data.ftLastWriteTime);
}

}  // namespace quarn
