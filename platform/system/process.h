#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform::system {

/// A started program. Dropping the handle without waiting leaves the program running; its exit
/// is then collected by the GLib main context so that no zombie stays behind.
class Process {
public:
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    pid_t id() const { return pid_; }

    /// Blocks until the program ends and answers its exit code; a program killed by a signal,
    /// or a second wait, is an error.
    std::expected<int, std::string> wait();

    /// Blocks until the program ends and answers its code as a shell reads it: the exit code,
    /// or 128 + the signal number when a signal ended it. A second wait is an error.
    std::expected<int, std::string> wait_for_code();

    /// Takes over a started child of ours.
    explicit Process(pid_t pid) : pid_(pid) {}

private:
    std::expected<int, std::string> wait_for_status();
    void release();

    pid_t pid_ = -1;
};

/// Starts a program directly, without a shell. A program name without a slash is looked up in
/// PATH; arguments follow the program path in argv; an empty working directory keeps ours.
std::expected<Process, std::string>
spawn_process(const std::filesystem::path& program, const std::vector<std::string>& arguments,
              const std::filesystem::path& working_directory = {});

/// Starts a program like spawn_process, in our working directory, giving it `name` as its own
/// name (argv[0]; the program path when empty). The error is the system's error number, for
/// callers that word the failure themselves.
std::expected<Process, int> start_program(const std::filesystem::path& program,
                                          const std::vector<std::string>& arguments,
                                          const std::string& name = {});

/// What a program printed and how it ended.
struct CapturedRun {
    int exit_code = 0;
    std::string out;
    std::string err;
};

/// Runs a program to its end, as start_program starts it, with standard input from the null
/// device and both output streams read to their ends. Failing to start, to read or to wait,
/// and an end by a signal, are errors.
std::expected<CapturedRun, std::string>
run_capturing_output(const std::filesystem::path& program,
                     const std::vector<std::string>& arguments, const std::string& name = {});

} // namespace platform::system
