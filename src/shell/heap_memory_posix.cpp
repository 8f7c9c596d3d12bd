// glibc keeps freed memory in its arenas (one for each thread that allocated) and, once a large
// mapped block has been freed, serves later large blocks from the arenas too, where they stay
// resident after they are freed. A fixed mapping threshold and malloc_trim undo both.
#include <malloc.h>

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

}  // namespace quarn
