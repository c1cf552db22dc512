#pragma once

namespace platform::plugins {

/// True when the process at the other end of a connected Unix socket runs as this user.
bool is_same_user_peer(int socket_fd);

} // namespace platform::plugins
