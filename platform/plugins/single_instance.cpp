/*
 * Lets one process per identifier act as the primary and has later launches pass it their
 * arguments. An flock on a ".lock" file decides who is primary, and a Unix socket beside it
 * carries the messages. claim_single_instance takes the lock first: the winner replaces the socket
 * and listens, and a loser connects, sends its message and waits for a one-byte acknowledgement.
 * Only the lock holder may remove or bind the socket path. is_instance_running examines the same
 * lock and leaves the socket alone.
 */
#include "platform/plugins/single_instance.h"

#include "platform/plugins/hand_over_message.h"
#include "platform/plugins/peer_credentials.h"
#include "platform/plugins/single_instance_listener.h"
#include "platform/system/file_descriptor.h"
#include "platform/system/known_folders.h"
#include "platform/system/os_error.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace platform::plugins {
namespace {

using platform::system::os_error_text;
using Clock = std::chrono::steady_clock;
using platform::system::FileDescriptor;

// The identifier becomes part of a file name, so a slash must not get in and a leading dot is
// refused. "org.demo-app_2" passes, while "", "..", ".demo" and "a/b" do not.
bool is_file_name_safe(std::string_view identifier) {
    if (identifier.empty() || identifier.front() == '.') {
        return false;
    }
    for (char c : identifier) {
        // The ranges are spelled out, so the result does not depend on the locale. Bytes of
        // non-ASCII letters are refused.
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

// The runtime-folder path that the lock and the socket share, without their suffixes.
std::expected<std::string, std::string> instance_file_base(std::string_view identifier) {
    if (!is_file_name_safe(identifier)) {
        return std::unexpected("the application identifier \"" + std::string(identifier) +
                               "\" cannot name a single-instance socket");
    }
    const auto folder = platform::system::runtime_folder();
    if (!folder) {
        return std::unexpected("no runtime folder for the single-instance guard: " +
                               folder.error());
    }
    // With a runtime folder of /run/user/1000 and the identifier "demo", this gives
    // /run/user/1000/demo, to which callers add ".lock" or ".sock".
    return (*folder / identifier).string();
}

std::expected<sockaddr_un, std::string> socket_address(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte of sun_path is kept for the terminating zero. On Linux the array has 108 bytes, so
    // a path of 107 fits and one of 108 is refused.
    if (path.size() >= sizeof address.sun_path) {
        return std::unexpected("the single-instance socket path " + path + " is too long: " +
                               std::to_string(path.size()) + " bytes, the system takes at most " +
                               std::to_string(sizeof address.sun_path - 1));
    }
    // copy adds no terminator; the zero comes from the value-initialised address above.
    path.copy(address.sun_path, path.size());
    return address;
}

// Must be called with the lock held. The lock is taken by reference and leaves the caller's object
// only at the very end, so when a step fails the caller's descriptor still closes it and another
// launch can become primary.
std::expected<PrimaryInstance, std::string>
listen_as_primary(FileDescriptor& lock, const std::string& path, const sockaddr_un& address,
                  GMainContext* context, SecondInstanceCallback on_second_instance) {
    // Whatever lies there was left by a primary that died: the lock says none is running.
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
        return std::unexpected("cannot remove the old single-instance socket " + path + ": " +
                               os_error_text(errno));
    }
    FileDescriptor listener(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (listener.get() < 0) {
        return std::unexpected("cannot create the single-instance socket: " + os_error_text(errno));
    }
    // bind creates the socket file and fails if the path exists, which is why the old one is
    // removed first. Until listen succeeds a launch that lost the lock cannot connect, and
    // connect_to_primary bridges that gap by trying again.
    if (bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener.get(), 64) != 0) {
        return std::unexpected("cannot listen on the single-instance socket " + path + ": " +
                               os_error_text(errno));
    }
    return PrimaryInstance(std::make_unique<PrimaryInstance::Listener>(
        lock.release(), listener.release(), path, context, std::move(on_second_instance)));
}

// Waits for the socket to be ready until the deadline; false when time ran out or it failed.
bool wait_until_ready(int fd, short events, Clock::time_point deadline) {
    // The remaining time is worked out anew on each round, so interruptions by signals cannot
    // stretch the wait beyond the deadline.
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // The cast drops fractions, so less than one whole millisecond counts as no time left. It
        // also keeps a negative value, which poll takes as an endless wait, from reaching it.
        if (left.count() <= 0) {
            return false;
        }
        pollfd entry{fd, events, 0};
        const int ready = poll(&entry, 1, static_cast<int>(left.count()));
        if (ready > 0) {
            // poll also reports a hang-up or an error this way, so true means that the next send
            // or recv will not block, not that it will succeed.
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
}

// The primary may hold the lock before its socket is listening, so a failed connect is tried
// again. The pause comes before each attempt but the first: three tries mean two pauses. The
// caller owns the descriptor returned, and -1 means that no try succeeded.
int connect_to_primary(const sockaddr_un& address, const HandOverLimits& limits) {
    for (int attempt = 0; attempt < limits.connect_tries; ++attempt) {
        if (attempt > 0) {
            std::this_thread::sleep_for(limits.connect_interval);
        }
        // Non-blocking: a primary that stopped accepting must not hold this launch forever.
        FileDescriptor fd(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (fd.get() >= 0 &&
            connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            return fd.release();
        }
    }
    return -1;
}

// Sends the whole message, closes the sending side and waits for the acknowledgement. Only the
// right answer byte counts as delivered. No connection, or a peer of another user, is
// primary_unreachable; whatever goes wrong after that is unanswered, and the primary may then
// still have received the message.
HandOver hand_over(const sockaddr_un& address, const HandOverMessage& message,
                   const HandOverLimits& limits) {
    FileDescriptor fd(connect_to_primary(address, limits));
    // The peer is checked before the first byte goes out, so another user's process does not get
    // the arguments or the working directory.
    if (fd.get() < 0 || !is_same_user_peer(fd.get())) {
        return HandOver::primary_unreachable;
    }
    // One deadline covers both sending and waiting for the answer; time spent on a slow send is
    // missing later. Connecting is not included.
    const auto deadline = Clock::now() + limits.answer_timeout;
    const std::string bytes = encode_hand_over(message);
    std::string_view unsent = bytes;
    while (!unsent.empty()) {
        // MSG_NOSIGNAL turns a connection closed by the primary into an error here; otherwise
        // SIGPIPE would by default end this process.
        const ssize_t sent = send(fd.get(), unsent.data(), unsent.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            // send may accept only part of the bytes, so the rest goes out on the next round.
            unsent.remove_prefix(sent);
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!wait_until_ready(fd.get(), POLLOUT, deadline)) {
                return HandOver::unanswered;
            }
        } else {
            return HandOver::unanswered;
        }
    }
    // Marks the end of the message for the reader, while the receiving direction stays open for
    // the answer.
    shutdown(fd.get(), SHUT_WR);
    while (wait_until_ready(fd.get(), POLLIN, deadline)) {
        char answer = 0;
        const ssize_t got = recv(fd.get(), &answer, 1, 0);
        if (got == 1) {
            return answer == hand_over_acknowledgement ? HandOver::delivered : HandOver::unanswered;
        }
        // Zero means that the primary closed without answering. It is tested first because errno
        // says something only after a negative result; an interruption or a false wake-up goes
        // back to waiting.
        if (got == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
            break;
        }
    }
    return HandOver::unanswered;
}

} // namespace

PrimaryInstance::PrimaryInstance(std::unique_ptr<Listener> listener)
    : listener_(std::move(listener)) {}
PrimaryInstance::PrimaryInstance(PrimaryInstance&&) noexcept = default;
PrimaryInstance& PrimaryInstance::operator=(PrimaryInstance&&) noexcept = default;
// The destructor and the moves are defined here, where the listener's header has made Listener a
// complete type, as unique_ptr needs for deleting it.
PrimaryInstance::~PrimaryInstance() = default;

// A moved-from instance has no listener, so this may be called only on the object that now holds
// it.
const std::string& PrimaryInstance::socket_path() const {
    return listener_->socket_path();
}

// An error is returned only when the roles could not be settled or the primary could not be set
// up. A failed hand-over is still a claim, with the HandOver value telling the caller what
// happened.
std::expected<InstanceClaim, std::string>
claim_single_instance(std::string_view identifier, const std::vector<std::string>& arguments,
                      const std::string& working_directory,
                      SecondInstanceCallback on_second_instance, GMainContext* context,
                      const HandOverLimits& limits) {
    const auto file_base = instance_file_base(identifier);
    if (!file_base) {
        return std::unexpected(file_base.error());
    }
    const std::string& base = *file_base;
    const std::string socket_path = base + ".sock";
    // Built before the lock file is opened, so a path that is too long fails without leaving a
    // file behind.
    const auto address = socket_address(socket_path);
    if (!address) {
        return std::unexpected(address.error());
    }

    const std::string lock_path = base + ".lock";
    // The lock belongs to the open file and would be shared by an inherited descriptor. O_CLOEXEC
    // keeps a program started from here from holding it after this process has ended.
    FileDescriptor lock(open(lock_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (lock.get() < 0) {
        return std::unexpected("cannot open the single-instance lock " + lock_path + ": " +
                               os_error_text(errno));
    }
    // The kernel lets go of the lock when its holder dies, so a crash leaves no false primary.
    int locked;
    do {
        locked = flock(lock.get(), LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked == 0) {
        auto primary =
            listen_as_primary(lock, socket_path, *address, context, std::move(on_second_instance));
        if (!primary) {
            return std::unexpected(primary.error());
        }
        return InstanceClaim(std::move(*primary));
    }
    // errno is still that of the last flock call. EWOULDBLOCK means that another process has the
    // lock; anything else leaves the roles unknown and is an error.
    if (errno != EWOULDBLOCK) {
        return std::unexpected("cannot take the single-instance lock " + lock_path + ": " +
                               os_error_text(errno));
    }
    return InstanceClaim(hand_over(*address, {arguments, working_directory}, limits));
}

std::expected<bool, std::string> is_instance_running(std::string_view identifier) {
    const auto base = instance_file_base(identifier);
    if (!base) {
        return std::unexpected(base.error());
    }
    const std::string lock_path = *base + ".lock";
    // Opened without O_CREAT, so that asking does not create the file. flock needs no write
    // access, so read-only is enough.
    FileDescriptor lock(open(lock_path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (lock.get() < 0) {
        // The primary creates this file before it takes the lock, so without the file there is
        // none running.
        if (errno == ENOENT) {
            return false;
        }
        return std::unexpected("cannot open the single-instance lock " + lock_path + ": " +
                               os_error_text(errno));
    }
    // A shared lock is refused exactly while a first process holds its exclusive one; ours ends
    // with the descriptor.
    int locked;
    do {
        // Shared, so two processes asking at the same moment do not take each other for a running
        // instance.
        locked = flock(lock.get(), LOCK_SH | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked == 0) {
        return false;
    }
    if (errno == EWOULDBLOCK) {
        return true;
    }
    return std::unexpected("cannot examine the single-instance lock " + lock_path + ": " +
                           os_error_text(errno));
}

} // namespace platform::plugins
