// The walkers that fit in a limited address space: the arithmetic, and the process's own limit.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <optional>
#include <string>

#include "common/child_process.h"
#include "shell/heap_memory.h"

namespace quarn {
namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

TEST(HeapMemoryTest, WalkerStacksTakeAtMostAThirdOfTheAddressSpaceLeft) {
  const struct {
    int walkers;
    std::uint64_t limit, used, stack;
    int fit;
  } kCases[] = {
      {15, 200 * kMiB, 10 * kMiB, 8 * kMiB, 7},  // 63 MiB for stacks of 9 MiB with their extras
      {15, 80 * kMiB, 10 * kMiB, 8 * kMiB, 2},   {15, 50 * kMiB, 10 * kMiB, 8 * kMiB, 1},
      {15, 24 * kMiB, 10 * kMiB, 8 * kMiB, 1},    // the one-thread walk
      {15, 8 * kMiB, 10 * kMiB, 8 * kMiB, 1},     // more used than the limit
      {4, 64000 * kMiB, 10 * kMiB, 8 * kMiB, 4},  // never more than asked for
      {1, 200 * kMiB, 10 * kMiB, 8 * kMiB, 1},   {256, 4096 * kMiB, 0, 8 * kMiB, 151},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(WalkersThatFit(c.walkers, c.limit, c.used, c.stack), c.fit)
        << c.walkers << " walkers, " << c.limit / kMiB << " MiB";
  }
}

TEST(HeapMemoryTest, TheProcessLimitNarrowsTheWalkersOnlyWhenThereIsOne) {
  if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer's shadow memory outgrows the limit";
  const std::optional<std::string> fitted = OutputOfChild([] {
    const int unlimited = FitWalkersToAddressSpace(64);
    const rlimit limit{rlim_t{100} << 20, rlim_t{100} << 20};
    if (setrlimit(RLIMIT_AS, &limit) != 0) return std::string("no limit");
    return std::to_string(unlimited) + " " + std::to_string(FitWalkersToAddressSpace(64));
  });
  ASSERT_TRUE(fitted);
  const int limited = std::stoi(fitted->substr(fitted->find(' ') + 1));
  EXPECT_TRUE(fitted->starts_with("64 ")) << *fitted;
  EXPECT_GE(limited, 1);
  EXPECT_LT(limited, 8) << *fitted;
}

}  // namespace
}  // namespace quarn
