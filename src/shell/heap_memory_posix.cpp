// glibc keeps freed memory in its arenas (one for each thread that allocated) and, once a large
// mapped block has been freed, serves later large blocks from the arenas too, where they stay
// resident after they are freed. A fixed mapping threshold and malloc_trim undo both.
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

#include "shell/heap_memory.h"

namespace quarn {

namespace {
// Blocks at least this large are mapped on their own (and unmapped when freed).
constexpr int kMappedBlockBytes = 256 * 1024;
}  // namespace

void KeepLargeBlocksOutOfTheHeap() {
  mallopt(M_MMAP_THRESHOLD, kMappedBlockBytes);
}

void ReturnFreeHeapMemory() {
  malloc_trim(0);
}

int FitWalkersToAddressSpace(int walkers) {
  rlimit space{};
  if (getrlimit(RLIMIT_AS, &space) != 0 || space.rlim_cur == RLIM_INFINITY) return walkers;
  mallopt(M_ARENA_MAX, 1);
  // A thread's stack is as large as the stack limit says (glibc's default without one).
  rlimit stack{};
  std::uint64_t stackBytes = std::uint64_t{32} << 20;
  if (getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur != RLIM_INFINITY) {
    stackBytes = stack.rlim_cur;
  }
  std::uint64_t usedPages = 0;
  std::ifstream("/proc/self/statm") >> usedPages;
  const std::uint64_t usedBytes = usedPages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
  return WalkersThatFit(walkers, space.rlim_cur, usedBytes, stackBytes);
}

}  // namespace quarn
