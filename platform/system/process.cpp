/*
 * Starts programs with posix_spawnp and collects how they end. The public functions share spawn
 * and differ in how they word a failure and whether they redirect output. A Process carries the
 * duty to reap its child: pid_ stays positive until a wait succeeds, the handle is moved from, or
 * release hands the child to GLib. run_capturing_output adds two pipes, drains both, and waits
 * only after that.
 */
#include "platform/system/process.h"

#include "platform/system/file_descriptor.h"
#include "platform/system/os_error.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <glib.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform::system {
namespace {

// Owns the spawn attribute objects for the length of one start.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    // A copy would destroy the same spawn objects twice.
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// Has nothing to do, because GLib's child watch reaps the process itself; the watch merely needs a
// callback.
void forget_exit_status(GPid, gint, gpointer) {}

// Where a child's output goes: to our own streams unless a descriptor is given.
struct OutputStreams {
    int out = -1;
    int err = -1;
};

// Starts the program and answers its id, or the errno of the failure. With captured output the
// child's standard input is the null device.
std::expected<pid_t, int> spawn(const std::filesystem::path& program, const std::string& name,
                                const std::vector<std::string>& arguments,
                                const std::filesystem::path& working_directory,
                                OutputStreams streams) {
    SpawnSetup setup;
    if (!working_directory.empty()) {
        posix_spawn_file_actions_addchdir_np(&setup.actions, working_directory.c_str());
    }
    // Only out is tested, so a caller gives both descriptors or neither. The copies made by dup2
    // lack close-on-exec and live on in the program, while the pipe ends they came from are closed
    // there.
    if (streams.out >= 0) {
        posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&setup.actions, streams.out, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&setup.actions, streams.err, STDERR_FILENO);
    }
    // The child starts with an empty signal mask and SIGPIPE at its default, whatever ours are.
    sigset_t signals;
    // One set serves twice: still empty it becomes the mask, then with SIGPIPE added it lists the
    // signals to reset. Neither setting takes effect without its flag below.
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&setup.attributes, &signals);
    sigaddset(&signals, SIGPIPE);
    posix_spawnattr_setsigdefault(&setup.attributes, &signals);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    // The entries borrow the storage of program, name and arguments, which outlive the call. The
    // two extra slots are for argv[0] and the closing null, so two arguments make four entries.
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(name.empty() ? program.c_str() : name.c_str()));
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int error = posix_spawnp(&pid, program.c_str(), &setup.actions, &setup.attributes,
                                   argv.data(), environ);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (error != 0) {
        return std::unexpected(error);
    }
    return pid;
}

} // namespace

Process::Process(Process&& other) noexcept : pid_(other.pid_) {
    // Without this both handles would see to the same child.
    other.pid_ = -1;
}

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        // The child held so far goes to GLib before its id is overwritten; otherwise nothing would
        // reap it.
        release();
        pid_ = other.pid_;
        other.pid_ = -1;
    }
    return *this;
}

Process::~Process() {
    release();
}

void Process::release() {
    // An id of -1 means that nothing is owed: the child was waited for, moved away or already
    // handed over.
    if (pid_ > 0) {
        g_child_watch_add(pid_, forget_exit_status, nullptr);
        pid_ = -1;
    }
}

std::expected<int, std::string> Process::wait_for_status() {
    if (pid_ <= 0) {
        return std::unexpected("the process has already been waited for");
    }
    int status = 0;
    pid_t ended;
    // A signal can interrupt waitpid before the child has ended, so the call is repeated.
    do {
        ended = waitpid(pid_, &status, 0);
    } while (ended < 0 && errno == EINTR);
    if (ended < 0) {
        return std::unexpected("cannot wait for process " + std::to_string(pid_) + ": " +
                               os_error_text(errno));
    }
    // Once the child is reaped the system may reuse its id. Dropping it makes a second wait an
    // error and keeps release from watching an unrelated process.
    pid_ = -1;
    return status;
}

std::expected<int, std::string> Process::wait() {
    // Copied first, because a successful wait_for_status clears pid_ and the message below still
    // needs it.
    const pid_t pid = pid_;
    const auto status = wait_for_status();
    if (!status) {
        return status;
    }
    if (WIFEXITED(*status)) {
        return WEXITSTATUS(*status);
    }
    return std::unexpected("process " + std::to_string(pid) + " was ended by signal " +
                           std::to_string(WTERMSIG(*status)) + " (" +
                           sigdescr_np(WTERMSIG(*status)) + ")");
}

std::expected<int, std::string> Process::wait_for_code() {
    const auto status = wait_for_status();
    if (!status) {
        return status;
    }
    // An end by SIGTERM, signal 15, gives 128 + 15 = 143.
    return WIFEXITED(*status) ? WEXITSTATUS(*status) : 128 + WTERMSIG(*status);
}

std::expected<Process, std::string> spawn_process(const std::filesystem::path& program,
                                                  const std::vector<std::string>& arguments,
                                                  const std::filesystem::path& working_directory) {
    const auto pid = spawn(program, {}, arguments, working_directory, {});
    if (!pid) {
        std::string where = working_directory.empty() ? "" : " in " + working_directory.string();
        return std::unexpected("cannot start " + program.string() + where + ": " +
                               os_error_text(pid.error()));
    }
    return Process(*pid);
}

std::expected<Process, int> start_program(const std::filesystem::path& program,
                                          const std::vector<std::string>& arguments,
                                          const std::string& name) {
    const auto pid = spawn(program, name, arguments, {}, {});
    if (!pid) {
        return std::unexpected(pid.error());
    }
    return Process(*pid);
}

std::expected<CapturedRun, std::string>
run_capturing_output(const std::filesystem::path& program,
                     const std::vector<std::string>& arguments, const std::string& name) {
    int out[2];
    int err[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        return std::unexpected("cannot make a pipe: " + os_error_text(errno));
    }
    // Owned at once, so that a failure of the second pipe2 still closes this pair.
    FileDescriptor out_read(out[0]);
    FileDescriptor out_write(out[1]);
    if (pipe2(err, O_CLOEXEC) != 0) {
        return std::unexpected("cannot make a pipe: " + os_error_text(errno));
    }
    FileDescriptor err_read(err[0]);
    FileDescriptor err_write(err[1]);

    const auto pid = spawn(program, name, arguments, {}, {out_write.get(), err_write.get()});
    // Our copies of the write ends must be closed before reading: while one is open, read never
    // reports the end of the output and the loop below would not finish.
    out_write.reset();
    err_write.reset();
    if (!pid) {
        return std::unexpected("cannot start " + program.string() + ": " +
                               os_error_text(pid.error()));
    }
    Process process(*pid);

    // Both pipes at once: a child that fills one while we wait on the other would never end.
    CapturedRun run;
    pollfd streams[2] = {{out_read.get(), POLLIN, 0}, {err_read.get(), POLLIN, 0}};
    std::string* texts[2] = {&run.out, &run.err};
    std::string failure;
    int open_streams = 2;
    while (open_streams > 0) {
        if (poll(streams, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            failure = "cannot wait for output: " + os_error_text(errno);
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // A finished stream has descriptor -1, which poll ignores. Any event leads to a read,
            // not just POLLIN, since a hang-up without data must reach read to be seen as the end.
            if (streams[i].fd < 0 || streams[i].revents == 0) {
                continue;
            }
            char buffer[16384];
            const ssize_t got = read(streams[i].fd, buffer, sizeof buffer);
            // An interrupted read takes neither branch and is tried again in the next round. The
            // end of the stream and a real error both retire it, but only the error is noted in
            // failure.
            if (got > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                if (got < 0) {
                    failure = "cannot read output: " + os_error_text(errno);
                }
                streams[i].fd = -1;
                --open_streams;
            }
        }
    }
    // Closed before the wait, because after an early break the child may still be writing and
    // would block on a full pipe while we wait for it.
    out_read.reset();
    err_read.reset();
    const auto status = process.wait();
    if (!status) {
        return std::unexpected(status.error());
    }
    if (!failure.empty()) {
        return std::unexpected(failure);
    }
    run.exit_code = *status;
    return run;
}

} // namespace platform::system
