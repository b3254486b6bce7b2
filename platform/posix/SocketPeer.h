#pragma once

#include <QtGlobal>

// Whether the process at the other end of the local (AF_UNIX) socket `descriptor` runs as this user, as
// the kernel tells it (SO_PEERCRED): false for another user's, and when it cannot be told.
bool isSocketPeerThisUser(qintptr descriptor);
