// The Windows heap maps large blocks on its own and gives back free ones when compacted.
#include <windows.h>

#include "shell/heap_memory.h"

namespace quarn {

void KeepLargeBlocksOutOfTheHeap() {}

void ReturnFreeHeapMemory() {
  HeapCompact(GetProcessHeap(), 0);
}

// Windows limits no process's address space the way ulimit -v does.
int FitWalkersToAddressSpace(int walkers) {
  return walkers;
}

}  // namespace quarn
