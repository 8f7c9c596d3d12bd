// The C library's heap: large results that come and go without leaving the process bigger.
#pragma once

#include <algorithm>
#include <cstdint>

namespace quarn {

// Serves large blocks (the table's text blocks, the found paths' buffers) straight from the
// system, so that freeing them returns them; called once at program start.
void KeepLargeBlocksOutOfTheHeap();

// Returns the heap's free pages to the system (every thread's arena), so that a search that
// replaces a large result does not keep the old one's pages resident.
void ReturnFreeHeapMemory();

// What a walk thread needs beside its stack (guard page, thread state, listing buffer).
inline constexpr std::uint64_t kWalkerOverheadBytes = std::uint64_t{1} << 20;

// The walkers (at least 1, at most `walkers`) whose thread stacks of `stackBytes` each take at
// most a third of the address space left under `limitBytes` with `usedBytes` in use already;
// the rest stays for what the walk holds in memory (the records waiting for the join, the
// heap's slack).
inline int WalkersThatFit(int walkers, std::uint64_t limitBytes, std::uint64_t usedBytes,
                          std::uint64_t stackBytes) {
  if (walkers <= 1 || usedBytes >= limitBytes) return 1;
  const std::uint64_t fit = (limitBytes - usedBytes) / 3 / (stackBytes + kWalkerOverheadBytes);
  return static_cast<int>(std::clamp<std::uint64_t>(fit, 1, static_cast<std::uint64_t>(walkers)));
}

// `walkers`, fewer when the process's address space is limited (ulimit -v) and their stacks
// would not fit (WalkersThatFit). Under such a limit the threads also share one heap, since a
// heap of a thread's own reserves 64 MiB of address space at once.
int FitWalkersToAddressSpace(int walkers);

}  // namespace quarn
