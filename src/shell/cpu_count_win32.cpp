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

}  // namespace quarn
