// The CPUs the process may use: the arithmetic over given masks and quotas, the texts of
// cpu.max, cpu.cfs_quota_us and /proc/self/cgroup, and the real affinity mask narrowed to one
// CPU; the run time that tells a growing walk whether its threads wait; which walks may grow.
#include "shell/cpu_count.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <chrono>
#include <optional>
#include <thread>

#include "search/walk.h"
#include "shell/heap_memory.h"

namespace quarn {
namespace {

TEST(CpuCountTest, TheMaskLimitedByEveryQuotaRoundedUpAtLeastOne) {
  struct Case {
    int allowed;
    std::vector<CpuQuota> quotas;
    int cpus;
  };
  const Case cases[] = {
      {8, {}, 8},
      {1, {}, 1},                                     // taskset -c 0
      {8, {{100000, 100000}}, 1},                     // a quota of one CPU
      {8, {{150000, 100000}}, 2},                     // 1.5 CPUs: rounded up
      {8, {{50000, 100000}}, 1},                      // half a CPU: at least one
      {8, {{1000, 100000}}, 1},                       // a hundredth of a CPU
      {2, {{400000, 100000}}, 2},                     // a quota above the mask
      {16, {{800000, 100000}, {300000, 100000}}, 3},  // the tightest of the groups
      {16, {{300000, 100000}, {800000, 100000}}, 3},  // whatever its place
      {4, {{0, 100000}, {200000, 0}}, 4},             // nonsense limits count for nothing
      {0, {}, 1},                                     // an unknown mask, no quota
      {0, {{250000, 100000}}, 3},                     // an unknown mask, a quota
      {-1, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.allowed << " allowed, " << c.quotas.size() << " quotas");
    EXPECT_EQ(UsableCpuCount(c.allowed, c.quotas), c.cpus);
  }
}

TEST(CpuCountTest, ReadsCpuMaxAndTheUnifiedCgroup) {
  struct MaxCase {
    const char* text;
    std::int64_t quota;  // 0: no limit
    std::int64_t period;
  };
  const MaxCase maxCases[] = {
      {"max 100000\n", 0, 0},
      {"150000 100000\n", 150000, 100000},
      {"50000 100000", 50000, 100000},
      {"", 0, 0},
      {"max", 0, 0},
      {"-1 100000", 0, 0},
      {"12x 100000", 0, 0},
      {"100000 0", 0, 0},
  };
  for (const MaxCase& c : maxCases) {
    SCOPED_TRACE(c.text);
    const auto quota = ParseCpuMax(c.text);
    ASSERT_EQ(quota.has_value(), c.quota != 0);
    if (quota) {
      EXPECT_EQ(quota->quota, c.quota);
      EXPECT_EQ(quota->period, c.period);
    }
  }
  EXPECT_EQ(ParseCfsQuota("-1\n", "100000\n"), std::nullopt);
  EXPECT_EQ(ParseCfsQuota("250000\n", "100000\n")->quota, 250000);
  EXPECT_EQ(ParseCfsQuota("", ""), std::nullopt);
  struct GroupCase {
    const char* text;
    const char* controller;
    const char* path;
  };
  const GroupCase groupCases[] = {
      {"0::/user.slice/app.scope\n", "", "/user.slice/app.scope"},
      {"12:cpu,cpuacct:/docker/abc\n0::/\n", "", "/"},
      {"12:cpu,cpuacct:/docker/abc\n0::/\n", "cpu", "/docker/abc"},
      {"12:cpuacct,cpu:/a\n", "cpu", "/a"},
      {"3:cpuset:/x\n2:cpuacct:/y\n", "cpu", ""},
      {"12:cpu,cpuacct:/docker/abc\n", "", ""},
      {"1:name=systemd:/\n", "", ""},
      {"", "", ""},
      {"garbage", "cpu", ""},
  };
  for (const GroupCase& c : groupCases) {
    EXPECT_EQ(CgroupPath(c.text, c.controller), c.path) << c.text << " / " << c.controller;
  }
}

TEST(CpuCountTest, AMaskOfOneCpuGivesOneWalker) {
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  int first = 0;
  while (first < CPU_SETSIZE && !CPU_ISSET(first, &saved)) ++first;
  ASSERT_LT(first, CPU_SETSIZE);
  EXPECT_GE(ProcessCpuCount(), 1);
  EXPECT_LE(ProcessCpuCount(), CPU_COUNT(&saved));
  // Narrowed on a thread of its own, as the process's mask would be by taskset.
  int narrowed = 0;
  std::thread([&] {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    if (sched_setaffinity(0, sizeof one, &one) == 0) narrowed = ProcessCpuCount();
  }).join();
  EXPECT_EQ(narrowed, 1);
}

TEST(CpuCountTest, OneWalkerOfALocalFolderDoesNotGrow) {
  // /proc is never remote; a folder that cannot be asked is not taken for remote either.
  EXPECT_FALSE(OnRemoteStorage("/proc"));
  EXPECT_FALSE(OnRemoteStorage("/proc/no such folder"));
  EXPECT_EQ(MostGrownWalkers("/proc", 1), 1);
  EXPECT_EQ(MostGrownWalkers("/proc", 2), FitWalkersToAddressSpace(kMostGrownWalkers));
}

TEST(CpuCountTest, RunTimeGrowsWhileAThreadRuns) {
  // Waited for, not timed: the time only has to move on while this thread keeps a CPU busy.
  const std::chrono::nanoseconds before = ProcessRunTime();
  const auto ceiling = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::chrono::nanoseconds now = before;
  while (now <= before && std::chrono::steady_clock::now() < ceiling) now = ProcessRunTime();
  EXPECT_GT(now, before);
}

}  // namespace
}  // namespace quarn
