/*
 * Starts child programs and keeps track of each until its exit has been collected. spawn_process
 * hands the new pid to a Process, whose pid_ is positive while the child is still owed a
 * collection and -1 afterwards. That debt is paid in one of two ways: wait blocks and reaps the
 * child itself, or release passes the pid to a GLib child watch, which reaps it once the default
 * main context runs.
 */
#include "platform/system/process.h"

#include "platform/system/os_error.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <glib.h>
#include <spawn.h>
#include <sys/wait.h>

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
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// GLib has already reaped the child when it calls this, so there is nothing left to do with the
// status.
void forget_exit_status(GPid, gint, gpointer) {}

} // namespace

Process::Process(Process&& other) noexcept : pid_(other.pid_) {
    other.pid_ = -1;
}

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        // The child held so far must be handed off before its pid is overwritten, or nobody could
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
    if (pid_ > 0) {
        // This returns at once. The watch then owns the reaping of this pid, so pid_ is cleared to
        // keep wait away from it.
        g_child_watch_add(pid_, forget_exit_status, nullptr);
        pid_ = -1;
    }
}

std::expected<int, std::string> Process::wait() {
    if (pid_ <= 0) {
        return std::unexpected("the process has already been waited for");
    }
    int status = 0;
    pid_t ended;
    // A signal handler can interrupt waitpid before the child ends; only then is the call
    // repeated.
    do {
        ended = waitpid(pid_, &status, 0);
    } while (ended < 0 && errno == EINTR);
    if (ended < 0) {
        return std::unexpected("cannot wait for process " + std::to_string(pid_) + ": " +
                               os_error_text(errno));
    }
    // Once reaped, the number may be reused by the system for another process, so the handle
    // forgets it and only the message keeps a copy.
    const pid_t pid = pid_;
    pid_ = -1;
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return std::unexpected("process " + std::to_string(pid) + " was ended by signal " +
                           std::to_string(WTERMSIG(status)) + " (" + sigdescr_np(WTERMSIG(status)) +
                           ")");
}

std::expected<Process, std::string> spawn_process(const std::filesystem::path& program,
                                                  const std::vector<std::string>& arguments,
                                                  const std::filesystem::path& working_directory) {
    SpawnSetup setup;
    if (!working_directory.empty()) {
        posix_spawn_file_actions_addchdir_np(&setup.actions, working_directory.c_str());
    }
    // The child starts with an empty signal mask and SIGPIPE at its default, whatever ours are.
    sigset_t signals;
    sigemptyset(&signals);
    // The attributes copy the set while it is still empty; SIGPIPE is added only afterwards, for
    // the second call.
    posix_spawnattr_setsigmask(&setup.attributes, &signals);
    sigaddset(&signals, SIGPIPE);
    posix_spawnattr_setsigdefault(&setup.attributes, &signals);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    // Two extra slots hold the program path in front and the closing null pointer.
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    pid_t pid = -1;
    // The error comes back as the return value, not through errno.
    const int error = posix_spawnp(&pid, program.c_str(), &setup.actions, &setup.attributes,
                                   argv.data(), environ);
    if (error != 0) {
        std::string where = working_directory.empty() ? "" : " in " + working_directory.string();
        return std::unexpected("cannot start " + program.string() + where + ": " +
                               os_error_text(error));
    }
    return Process(pid);
}

} // namespace platform::system
