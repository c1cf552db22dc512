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

private:
    friend std::expected<Process, std::string> spawn_process(const std::filesystem::path&,
                                                             const std::vector<std::string>&,
                                                             const std::filesystem::path&);
    explicit Process(pid_t pid) : pid_(pid) {}
    void release();

    pid_t pid_ = -1;
};

/// Starts a program directly, without a shell. A program name without a slash is looked up in
/// PATH; arguments follow the program path in argv; an empty working directory keeps ours.
std::expected<Process, std::string>
spawn_process(const std::filesystem::path& program, const std::vector<std::string>& arguments,
              const std::filesystem::path& working_directory = {});

} // namespace platform::system
