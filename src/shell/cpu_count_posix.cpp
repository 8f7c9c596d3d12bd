// The CPUs of the process's affinity mask and the CPU quotas of its cgroups (Linux).
#include <sched.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <thread>

#include "shell/cpu_count.h"

namespace quarn {
namespace {

constexpr const char* kCgroupRoot = "/sys/fs/cgroup";

std::string ReadText(const std::string& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The CPUs in the calling thread's affinity mask (the process's, unless changed); 0 when it
// cannot be read. The mask grows until it holds every CPU the kernel knows of.
int AffinityCpuCount() {
  for (int cpus = 1024; cpus <= (1 << 20); cpus *= 2) {
    cpu_set_t* set = CPU_ALLOC(cpus);
    if (!set) return 0;
    const std::size_t size = CPU_ALLOC_SIZE(cpus);
    CPU_ZERO_S(size, set);
    const bool read = sched_getaffinity(0, size, set) == 0;
    const int count = read ? CPU_COUNT_S(size, set) : 0;
    CPU_FREE(set);
    if (read) return count;
    if (errno != EINVAL) return 0;
  }
  return 0;
}

// The quotas of the process's cgroup and of every group above it (a parent's limit holds for
// its children too).
std::vector<CpuQuota> CgroupQuotas() {
  std::vector<CpuQuota> quotas;
  std::string group = UnifiedCgroupPath(ReadText("/proc/self/cgroup"));
  while (true) {
    if (const auto quota = ParseCpuMax(ReadText(kCgroupRoot + group + "/cpu.max"))) {
      quotas.push_back(*quota);
    }
    const std::size_t slash = group.rfind('/');
    if (group.empty() || slash == std::string::npos) break;
    group.erase(slash);
  }
  return quotas;
}

}  // namespace

int ProcessCpuCount() {
  int allowed = AffinityCpuCount();
  if (allowed <= 0) allowed = static_cast<int>(std::thread::hardware_concurrency());
  return UsableCpuCount(allowed, CgroupQuotas());
}

}  // namespace quarn
