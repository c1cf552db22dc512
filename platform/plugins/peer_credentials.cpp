/*
 * Asks the kernel which user is behind a connected socket and compares it with the effective user;
 * a failed query counts as no match.
 */
#include "platform/plugins/peer_credentials.h"

#include <sys/socket.h>
#include <unistd.h>

namespace platform::plugins {

bool is_same_user_peer(int socket_fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(socket_fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           size == sizeof peer && peer.uid == geteuid();
}

} // namespace platform::plugins
