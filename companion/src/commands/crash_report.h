#pragma once

#include "companion/src/commands/command_args.h"
#include "platform/system/fatal_error.h"
#include "platform/webview/app/app.h"
#include "platform/webview/app/invoke.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tindleway {

/// The report: the program's version, the failure's description, the failing thread's stack.
inline constexpr std::string_view crash_report_template = "Launcher v{} crashed: {}\n{}";
/// How much of the stack trace a report keeps, in characters.
inline constexpr std::size_t crash_trace_characters = 5000;
/// How much of a report `take_crash_report` hands over, in characters.
inline constexpr std::size_t crash_report_characters = 6000;

/// Where the report goes: set once at start-up, never changed afterwards.
std::optional<std::filesystem::path> crash_log_path();
/// Sets `crash_log_path`; a second call is ignored. Answers whether this call set it.
bool set_crash_log_path(const std::filesystem::path& file);

/// The report's text for a failure of this program's version.
std::string crash_report_text(const platform::system::Failure& failure);

/// The crash handler: writes the report to `crash_log_path` when it is set (any failure ignored),
/// then runs the handler installed before it. Async-signal-safe.
void crash_hook(const platform::system::Failure& failure);

/// Start-up's crash-report step: makes the log folder (a failure is ignored), sets
/// `crash_log_path` to "crash.log" in it, and installs `crash_hook` before the previous handler
/// for every fatal failure of the process.
void start_crash_report(const std::filesystem::path& log_folder);

/// The report left by an earlier run, once: its first 6000 characters, the file deleted; absent
/// without a path, a file, or valid UTF-8 (the file then stays).
std::optional<std::string> take_crash_report();

/// `take_crash_report`: the report as a JSON string, or null; never rejects.
platform::webview::Answer take_crash_report_command(const platform::webview::App& app,
                                                    const CommandArgs& args);

} // namespace tindleway
