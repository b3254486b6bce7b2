#include "platform/posix/SocketPeer.h"

#include <sys/socket.h>
#include <unistd.h>

bool isSocketPeerThisUser(qintptr descriptor)
{
    struct ucred peer;
    socklen_t size = sizeof peer;
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == ::getuid();
}
