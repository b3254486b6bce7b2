#pragma once

// The heap's free pages. glibc keeps what a closed window freed for later allocations, so a process
// would stay as large as it was with the window open; the pages go back to the system here.
class FreedMemory
{
public:
    static void returnToSystem();
};
