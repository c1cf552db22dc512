#pragma once

#include "platform/webview/app_description.h"

#include <cstddef>
#include <expected>
#include <functional>
#include <string>

namespace tindleway {

/// The stack of the thread that builds the application description.
inline constexpr std::size_t description_stack_bytes = 8 * 1024 * 1024;

/// Runs `build` on a thread of its own with a stack of `stack_bytes` and waits for it. Fails with
/// "unable to create thread with 8MiB stack: " and the system's error when the thread cannot start.
std::expected<platform::webview::AppDescription, std::string>
build_on_description_thread(std::function<platform::webview::AppDescription()> build,
                            std::size_t stack_bytes = description_stack_bytes);

} // namespace tindleway
