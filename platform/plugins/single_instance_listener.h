#pragma once

#include "platform/plugins/single_instance.h"

#include <glib.h>
#include <list>
#include <string>

namespace platform::plugins {

/// The first process's listening socket and the hand-overs it is reading. Owns the instance
/// lock: the socket file is removed before the lock is let go.
class PrimaryInstance::Listener {
public:
    /// Takes over a locked lock file and a bound, listening socket.
    Listener(int lock_fd, int listen_fd, std::string socket_path, GMainContext* context,
             SecondInstanceCallback on_second_instance);
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    const std::string& socket_path() const { return socket_path_; }

private:
    struct Connection {
        Listener* owner;
        int fd;
        std::string received;
        GSource* io_source = nullptr;
        GSource* timeout_source = nullptr;
    };

    static gboolean on_listen_ready(gint fd, GIOCondition condition, gpointer self);
    static gboolean on_connection_ready(gint fd, GIOCondition condition, gpointer connection);
    static gboolean on_connection_timeout(gpointer connection);
    static gboolean on_retry_accepting(gpointer self);

    void accept_pending();
    void pause_accepting();
    void resume_accepting();
    void read_from(Connection& connection);
    void drop(Connection& connection);

    int lock_fd_;
    int listen_fd_;
    std::string socket_path_;
    GMainContext* context_;
    SecondInstanceCallback on_second_instance_;
    GSource* listen_source_ = nullptr;
    GSource* retry_source_ = nullptr;
    bool closing_ = false;
    std::list<Connection> connections_;
};

} // namespace platform::plugins
