// How many CPUs the process may use: its affinity mask, limited by its CPU quota.
#pragma once

#include <chrono>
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

// The limit of a version 1 cgroup's "cpu.cfs_quota_us" and "cpu.cfs_period_us" texts; none
// for a quota of -1 or texts of another form.
std::optional<CpuQuota> ParseCfsQuota(std::string_view quotaText, std::string_view periodText);

// The process's group from the text of /proc/self/cgroup ("ID:CONTROLLERS:PATH" lines): with
// an empty `controller` in the unified hierarchy (the "0::" line), else in the version 1
// hierarchy of `controller` ("cpu" in "4:cpu,cpuacct:/docker/abc"); empty when there is none.
std::string CgroupPath(std::string_view procSelfCgroup, std::string_view controller);

// The CPUs this process may use (UsableCpuCount of its affinity mask and the CPU quotas of its
// cgroup and the groups above it, version 2 or 1): the default number of walk threads.
int ProcessCpuCount();

// True when `folder` (empty: the current directory) lies on storage reached over a network or
// through a user-space file system (NFS, SMB, FUSE ...; Windows: a share), whose walk waits on
// round trips whatever the CPUs; false when not known.
bool OnRemoteStorage(const std::string& folder);

// The most walkers a walk of `baseFolder` that starts with `workers` may grow to: kMostGrownWalkers
// fitted to the address space, but `workers` for one walker on local storage: on one CPU a hot
// walk pays more for the parallel join than a grown one wins there.
int MostGrownWalkers(const std::string& baseFolder, int workers);

// The time all the process's threads have run so far, or waited to run while other programs
// had the CPUs (Linux: the schedstat of every thread; Windows: the CPU time alone): a walk's
// CpuClock, which tells whether its threads sleep on the storage, not on a busy machine.
std::chrono::nanoseconds ProcessRunTime();

}  // namespace quarn
