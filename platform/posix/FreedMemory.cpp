#include "platform/posix/FreedMemory.h"

#include <malloc.h>

void FreedMemory::returnLargeBlocksWhenFreed()
{
    // glibc's default: each large block freed raises the size below which blocks come from the heap, up to
    // 32 MB; once a backing store has been freed, the next ones stay in the heap, and what a closed window
    // freed stays there between blocks still in use. A fixed threshold keeps glibc's starting value.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

void FreedMemory::returnToSystem()
{
    malloc_trim(0);
}
