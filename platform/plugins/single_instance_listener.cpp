/*
 * Serves hand-overs in the first process through GLib sources on one main context, with no thread
 * of its own. Accepted connections go into a list, each with a read source and a timeout;
 * read_from collects bytes until the sender ends, then decodes, acknowledges, drops the connection
 * and runs the callback. A full list or a failing accept removes the listen source, and drop() or
 * the retry timer brings it back. The members have no mutex, so construction, dispatch and
 * destruction must not overlap on different threads.
 */
#include "platform/plugins/single_instance_listener.h"

#include "platform/plugins/hand_over_message.h"
#include "platform/plugins/peer_credentials.h"

#include <cerrno>
#include <glib-unix.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace platform::plugins {
namespace {

// Hand-overs read at once; later ones wait in the listen backlog. One that is not complete in
// time is dropped.
constexpr std::size_t max_open_connections = 8;
constexpr guint connection_timeout_ms = 10'000;
constexpr guint accept_retry_ms = 100;

// Destroying detaches the source from its context, and the unref gives up the reference held here.
// The null left behind makes a repeated call do nothing and is how drop() recognises that
// accepting is paused.
void destroy(GSource*& source) {
    if (source != nullptr) {
        g_source_destroy(source);
        g_source_unref(source);
        source = nullptr;
    }
}

} // namespace

PrimaryInstance::Listener::Listener(int lock_fd, int listen_fd, std::string socket_path,
                                    GMainContext* context,
                                    SecondInstanceCallback on_second_instance)
    : lock_fd_(lock_fd), listen_fd_(listen_fd), socket_path_(std::move(socket_path)),
      context_(g_main_context_ref(context != nullptr ? context : g_main_context_default())),
      on_second_instance_(std::move(on_second_instance)) {
    resume_accepting();
}

PrimaryInstance::Listener::~Listener() {
    destroy(listen_source_);
    destroy(retry_source_);
    // Set before the drops below, since drop() would otherwise see the missing listen source and
    // start accepting again during destruction.
    closing_ = true;
    while (!connections_.empty()) {
        drop(connections_.front());
    }
    // Removed while the lock is still held, so it can only be this process's own socket.
    unlink(socket_path_.c_str());
    close(listen_fd_);
    close(lock_fd_);
    g_main_context_unref(context_);
}

gboolean PrimaryInstance::Listener::on_listen_ready(gint, GIOCondition, gpointer self) {
    static_cast<Listener*>(self)->accept_pending();
    // accept_pending may have destroyed this very source; GLib then does not dispatch it again,
    // whatever is returned.
    return G_SOURCE_CONTINUE;
}

// Takes connections until the backlog is empty or the list is full. An interrupted or aborted
// accept concerns only that attempt, so the loop goes on.
void PrimaryInstance::Listener::accept_pending() {
    for (;;) {
        const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0 && (errno == EINTR || errno == ECONNABORTED)) {
            continue;
        }
        if (fd < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                // Out of descriptors, say: the socket stays readable, so wait instead of spinning.
                pause_accepting();
            }
            return;
        }
        // Another user's connection is closed before it enters the list, so it uses none of the
        // eight places.
        if (!is_same_user_peer(fd)) {
            close(fd);
            continue;
        }
        // Both sources get this element's address as their data. A std::list does not move its
        // elements when others come or go, so the pointer holds until drop() destroys the sources;
        // a vector would break it.
        auto& connection = connections_.emplace_back(Connection{this, fd, {}});
        connection.io_source = g_unix_fd_source_new(fd, G_IO_IN);
        g_source_set_callback(connection.io_source, G_SOURCE_FUNC(on_connection_ready), &connection,
                              nullptr);
        g_source_attach(connection.io_source, context_);
        // The time runs from acceptance and is not renewed by arriving bytes, so a trickling
        // sender cannot keep its place for longer.
        connection.timeout_source = g_timeout_source_new(connection_timeout_ms);
        g_source_set_callback(connection.timeout_source, on_connection_timeout, &connection,
                              nullptr);
        g_source_attach(connection.timeout_source, context_);
        if (connections_.size() >= max_open_connections) {
            // The rest wait in the backlog until one of these is done.
            destroy(listen_source_);
            return;
        }
    }
}

// While the shortage lasts, accepting is tried about ten times a second (every 100 ms). A
// connection dropped in the meantime resumes it sooner.
void PrimaryInstance::Listener::pause_accepting() {
    destroy(listen_source_);
    retry_source_ = g_timeout_source_new(accept_retry_ms);
    g_source_set_callback(retry_source_, on_retry_accepting, this, nullptr);
    g_source_attach(retry_source_, context_);
}

gboolean PrimaryInstance::Listener::on_retry_accepting(gpointer self) {
    auto& listener = *static_cast<Listener*>(self);
    // Returning G_SOURCE_REMOVE ends the timer, so only the reference held here is released. The
    // member is cleared first so that resume_accepting does not destroy it again.
    g_source_unref(std::exchange(listener.retry_source_, nullptr));
    listener.resume_accepting();
    return G_SOURCE_REMOVE;
}

void PrimaryInstance::Listener::resume_accepting() {
    // drop() can get here while the retry timer is pending. Left alive, the timer would later
    // create a second listen source and overwrite the pointer to the first.
    destroy(retry_source_);
    listen_source_ = g_unix_fd_source_new(listen_fd_, G_IO_IN);
    g_source_set_callback(listen_source_, G_SOURCE_FUNC(on_listen_ready), this, nullptr);
    g_source_attach(listen_source_, context_);
}

gboolean PrimaryInstance::Listener::on_connection_ready(gint, GIOCondition, gpointer connection) {
    auto& open = *static_cast<Connection*>(connection);
    open.owner->read_from(open);
    // The connection may be gone by now, and after the callback even the listener, so neither may
    // be used here.
    return G_SOURCE_CONTINUE;
}

gboolean PrimaryInstance::Listener::on_connection_timeout(gpointer connection) {
    auto& open = *static_cast<Connection*>(connection);
    open.owner->drop(open);
    return G_SOURCE_REMOVE;
}

void PrimaryInstance::Listener::read_from(Connection& connection) {
    char buffer[65536];
    for (;;) {
        const ssize_t count = recv(connection.fd, buffer, sizeof buffer, 0);
        if (count > 0) {
            // Checked before appending, so the collected bytes never exceed the limit. The sender
            // gets no acknowledgement.
            if (connection.received.size() + count > max_hand_over_size) {
                drop(connection);
                return;
            }
            connection.received.append(buffer, count);
            continue;
        }
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // Nothing more for now: the bytes so far stay in the connection, and the next readiness
        // continues from them.
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        }
        break;
    }
    // The sender has finished (or failed); only a whole message counts.
    auto message = decode_hand_over(connection.received);
    if (message) {
        // Sent before the callback runs, so it confirms receipt and not that the callback has
        // finished. Its result is ignored: the message is passed on even if the sender has left.
        send(connection.fd, &hand_over_acknowledgement, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    drop(connection);
    // Last, and touching nothing of this listener afterwards: the callback may end the guard.
    if (message && on_second_instance_) {
        // The callback may destroy this listener and on_second_instance_ with it; the local copy
        // keeps the running function alive.
        auto callback = on_second_instance_;
        callback(std::move(message->arguments), std::move(message->working_directory));
    }
}

void PrimaryInstance::Listener::drop(Connection& connection) {
    destroy(connection.io_source);
    destroy(connection.timeout_source);
    close(connection.fd);
    // Matched by address, since two connections could hold equal contents. The reference dangles
    // afterwards, so the sources and the descriptor are dealt with first.
    connections_.remove_if([&](const Connection& open) { return &open == &connection; });
    if (listen_source_ == nullptr && !closing_) {
        resume_accepting();
    }
}

} // namespace platform::plugins
