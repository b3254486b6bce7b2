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

void FreedMemory::paintWithOneHelperThread()
{
    // Qt's raster engine splits every fill of more than about a hundred spans (a scroll bar's groove, a
    // 40 px symbol) across the global pool, one thread per core, and waits for them. Each thread that ran
    // leaves glibc a heap of its own for the life of the process; for fills this small more threads are
    // not faster.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
}

void FreedMemory::returnToSystem()
{
    // The pool's idle painting thread would keep its stack for another 30 s. It ends here unless it is
    // busy (then nothing waits).
    QThreadPool::globalInstance()->waitForDone(0);
    malloc_trim(0);
}
