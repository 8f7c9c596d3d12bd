// The CPUs of the process's affinity mask (Windows).
#include <windows.h>

#include <bit>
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

}  // namespace quarn
