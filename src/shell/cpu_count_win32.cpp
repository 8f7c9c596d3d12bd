// The CPUs of the process's affinity mask (Windows).
#include <windows.h>

#include <bit>
#include <string>
#include <string_view>
#include <thread>

#include "shell/cpu_count.h"

namespace quarn {

int ProcessCpuCount() {
  DWORD_PTR processMask = 0;
  DWORD_PTR systemMask = 0;
  int allowed = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask)) {
    allowed = std::popcount(static_cast<unsigned long long>(processMask));
  }
  if (allowed <= 0) allowed = static_cast<int>(std::thread::hardware_concurrency());
  return UsableCpuCount(allowed, {});
}

std::chrono::nanoseconds ProcessRunTime() {
  FILETIME created, ended, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user)) return {};
  const auto ticks = [](const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  };
  // In units of 100 nanoseconds.
  return std::chrono::nanoseconds((ticks(kernel) + ticks(user)) * 100);
}

bool OnRemoteStorage(const std::string& typed) {
  std::string_view folder(typed);
  // "\\?\UNC\server\share" is a share, "\\?\C:\..." the drive after the prefix.
  if (folder.starts_with("\\\\?\\") || folder.starts_with("\\\\.\\")) {
    folder.remove_prefix(4);
    if (folder.starts_with("UNC\\")) return true;
  }
  // A share's path ("\\server\share", "//server/share"), or a drive the system maps to one.
  const auto separator = [](char c) { return c == '\\' || c == '/'; };
  if (folder.size() >= 2 && separator(folder[0]) && separator(folder[1])) return true;
  if (folder.size() >= 2 && folder[1] == ':') {
    const wchar_t root[] = {static_cast<wchar_t>(folder[0]), L':', L'\\', L'\0'};
    return GetDriveTypeW(root) == DRIVE_REMOTE;
  }
  return GetDriveTypeW(nullptr) == DRIVE_REMOTE;  // the current directory's drive
}

}  // namespace quarn
