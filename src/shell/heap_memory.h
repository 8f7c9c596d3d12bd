// The C library's heap: large results that come and go without leaving the process bigger.
#pragma once

namespace quarn {

// Serves large blocks (the table's text blocks, the found paths' buffers) straight from the
// system, so that freeing them returns them; called once at program start.
void KeepLargeBlocksOutOfTheHeap();

// Returns the heap's free pages to the system (every thread's arena), so that a search that
// replaces a large result does not keep the old one's pages resident.
void ReturnFreeHeapMemory();

}  // namespace quarn
