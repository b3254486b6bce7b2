#include "platform/posix/FreedMemory.h"

#include <QThreadPool>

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
    // Qt's raster engine hands the rows of a large fill to the global pool; its idle threads would keep
    // their stacks and heaps for another 30 s. They end here unless one is busy (then nothing waits).
    QThreadPool::globalInstance()->waitForDone(0);
    malloc_trim(0);
}
