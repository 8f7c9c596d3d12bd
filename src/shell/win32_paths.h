// What the Windows layer's files share: paths for the system calls and file facts from
// attribute data. Windows only.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "results/file_facts.h"
#include "search/folder_source.h"

namespace quarn {

// `path` (UTF-8; empty: the current folder) as the system calls want it: UTF-16, absolute, in
// the "\\?\" form ("\\?\UNC\server\share\..." for shares), so paths longer than MAX_PATH work.
// Relative paths and "." or ".." parts are resolved against the current folder first.
std::wstring SystemPath(std::string_view path);

// `name` appended to the system path `folder` with one "\" between them, the name untouched
// (names ending in a blank or a dot stay reachable).
std::wstring ChildPath(const std::wstring& folder, std::wstring_view name);

// Starts the listing of the folder at the system path `folder` (FindFirstFileExW: basic
// information, large fetches), its first entry into `first`; INVALID_HANDLE_VALUE when it
// can't be listed (GetLastError says why).
HANDLE StartListing(const std::wstring& folder, WIN32_FIND_DATAW& first);

// The Windows error `error` (GetLastError) in errno's numbering, as the walk's errors are
// given: ENOENT (no such file, folder or drive), EINVAL (a name Windows does not accept),
// ENETUNREACH (no such network path), ENODEV (drive not ready), ENOTDIR, EACCES, ENAMETOOLONG,
// EMFILE, ENOMEM; EIO for any other.
FolderError FolderErrorFromWin32(DWORD error);

// The local date and time of `time` (UTC), with the time-zone rule in force at that date.
bool ToLocalDateTime(const FILETIME& time, LocalDateTime& out);

// File facts from what the system says of a file: the read-only, hidden and system bits, the
// size and the last-write time.
FileFacts FactsFromAttributes(DWORD attributes, DWORD sizeHigh, DWORD sizeLow,
                              const FILETIME& lastWrite);

// File facts of a listed entry, from what the listing says of it (the entry itself, a link's
// own attributes, as GetFileAttributesExW gives them).
FileFacts FactsFromFindData(const WIN32_FIND_DATAW& data);

}  // namespace quarn
