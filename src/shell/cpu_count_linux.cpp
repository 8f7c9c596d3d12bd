// The CPUs of the process's affinity mask and the CPU quotas of its cgroups (Linux).
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/vfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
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

// `group` and every group above it, up to the root "" (a parent's limit holds for its
// children too).
std::vector<std::string> GroupAndAncestors(std::string group) {
  std::vector<std::string> groups;
  while (!group.empty() && group.back() == '/') group.pop_back();
  while (true) {
    groups.push_back(group);
    const std::size_t slash = group.rfind('/');
    if (group.empty() || slash == std::string::npos) break;
    group.erase(slash);
  }
  return groups;
}

// The CPU quotas of the process's cgroup and of the groups above it: cpu.max in the unified
// hierarchy, cpu.cfs_quota_us and cpu.cfs_period_us in a version 1 "cpu" hierarchy.
std::vector<CpuQuota> CgroupQuotas() {
  const std::string groups = ReadText("/proc/self/cgroup");
  std::vector<CpuQuota> quotas;
  for (const std::string& group : GroupAndAncestors(CgroupPath(groups, ""))) {
    if (const auto quota = ParseCpuMax(ReadText(kCgroupRoot + group + "/cpu.max"))) {
      quotas.push_back(*quota);
    }
  }
  if (const std::string cpuGroup = CgroupPath(groups, "cpu"); !cpuGroup.empty()) {
    for (const std::string& group : GroupAndAncestors(cpuGroup)) {
      const std::string folder = std::string(kCgroupRoot) + "/cpu" + group;
      if (const auto quota = ParseCfsQuota(ReadText(folder + "/cpu.cfs_quota_us"),
                                           ReadText(folder + "/cpu.cfs_period_us"))) {
        quotas.push_back(*quota);
      }
    }
  }
  return quotas;
}

}  // namespace

int ProcessCpuCount() {
  int allowed = AffinityCpuCount();
  if (allowed <= 0) allowed = static_cast<int>(std::thread::hardware_concurrency());
  return UsableCpuCount(allowed, CgroupQuotas());
}

std::chrono::nanoseconds ProcessRunTime() {
  // Each thread's schedstat starts with the nanoseconds it ran and those it waited on a run
  // queue; without it, the CPU time alone.
  std::int64_t total = 0;
  bool read = false;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (const dirent* task = readdir(tasks)) {
      if (task->d_name[0] < '0' || task->d_name[0] > '9') continue;
      const std::string name = std::string(task->d_name) + "/schedstat";
      const int fd = openat(dirfd(tasks), name.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      char text[128];
      const ssize_t length = ::read(fd, text, sizeof text - 1);
      close(fd);
      if (length <= 0) continue;
      text[length] = '\0';
      long long ran = 0;
      long long waited = 0;
      if (std::sscanf(text, "%lld %lld", &ran, &waited) == 2) {
        total += ran + waited;
        read = true;
      }
    }
    closedir(tasks);
  }
  if (read) return std::chrono::nanoseconds(total);
  timespec time{};
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time) != 0) return {};
  return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

bool OnRemoteStorage(const std::string& folder) {
  // statfs's f_type of network and user-space file systems.
  static constexpr unsigned long kRemoteTypes[] = {
      0x6969,      // NFS
      0x517B,      // SMB
      0xFE534D42,  // SMB2
      0xFF534D42,  // CIFS
      0x65735546,  // FUSE
      0x01021997,  // 9P
      0x00C36400,  // Ceph
      0x5346414F,  // AFS
      0x73757245,  // Coda
  };
  struct statfs status;
  if (statfs(folder.empty() ? "." : folder.c_str(), &status) != 0) return false;
  const auto type = static_cast<unsigned long>(status.f_type) & 0xFFFFFFFFul;
  return std::find(std::begin(kRemoteTypes), std::end(kRemoteTypes), type) !=
         std::end(kRemoteTypes);
}

}  // namespace quarn
