#pragma once

// The heap's free pages. glibc keeps what a closed window or a finished dictation freed for later
// allocations, so a process would stay as large as it was at its busiest; the pages go back to the
// system here. Main thread.
class FreedMemory
{
public:
    // Once, before the first window: a large block (a window's backing store, a recording on its way to
    // the service) gets pages of its own that go back the moment it is freed.
    static void returnLargeBlocksWhenFreed();
    // Once, before the first window.
    static void paintWithOneHelperThread();
    // After a burst of work: what the heap holds free goes back.
    static void returnToSystem();
};
