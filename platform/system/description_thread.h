#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <optional>
#include <string>

namespace platform::system {

/// The stack of the thread that builds a program's application description.
inline constexpr std::size_t description_stack_bytes = 8 * 1024 * 1024;

/// Runs `job` on a thread of its own with a stack of `stack_bytes` and waits for it. Fails with
/// "unable to create thread with 8MiB stack: " and the system's error when the thread cannot start.
std::expected<void, std::string> run_on_description_thread(std::function<void()> job,
                                                           std::size_t stack_bytes);

/// Builds a value on the description thread and hands it back.
template <typename T>
std::expected<T, std::string>
build_on_description_thread(std::function<T()> build,
                            std::size_t stack_bytes = description_stack_bytes) {
    std::optional<T> built;
    if (auto started = run_on_description_thread([&] { built.emplace(build()); }, stack_bytes);
        !started) {
        return std::unexpected(std::move(started.error()));
    }
    return std::move(*built);
}

} // namespace platform::system
