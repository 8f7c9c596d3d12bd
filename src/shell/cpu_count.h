// How many CPUs the process may use: its affinity mask, limited by its CPU quota.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

// A CPU bandwidth limit: `quota` microseconds of CPU time in every `period` microseconds.
struct CpuQuota {
  std::int64_t quota = 0;
  std::int64_t period = 0;
};

// The CPUs a process may keep busy: `allowedCpus` (the CPUs of its affinity mask; 0 when not
// known), fewer when a quota allows less (each quota rounded up to whole CPUs); at least 1.
int UsableCpuCount(int allowedCpus, const std::vector<CpuQuota>& quotas);

// The limit of a cgroup's "cpu.max" text ("50000 100000"); none for "max ..." or a text of
// another form.
std::optional<CpuQuota> ParseCpuMax(std::string_view text);

// The process's group in the unified cgroup hierarchy, from the text of /proc/self/cgroup (the
// "0::" line, e.g. "/user.slice/app.scope"); empty when there is none.
std::string UnifiedCgroupPath(std::string_view procSelfCgroup);

// The CPUs this process may use (UsableCpuCount of its affinity mask and the CPU quotas of its
// cgroup and the groups above it): the default number of walk threads.
int ProcessCpuCount();

}  // namespace quarn
