#pragma once

#include <functional>
#include <source_location>
#include <string_view>

namespace platform::system {

/// Receives the full text of a fatal error ("panicked at file:line:column:\nmessage", or only
/// "panicked at file:line:column" without a message).
using CrashHandler = std::function<void(std::string_view report)>;

/// Installs the handler that runs before the process stops on a fatal error and returns the one
/// it replaces, so a new handler can call the old one after its own work.
CrashHandler set_crash_handler(CrashHandler handler);

/// The default handler: writes the report and a line break to standard error.
void write_report_to_stderr(std::string_view report);

/// The text a fatal error reports for a message raised at a source location.
std::string panic_report(std::string_view message, const std::source_location& where);

/// Ends the process at once, from any thread, after the installed crash handler has run: the one
/// way in which an impossible or start-up-fatal state stops the program.
[[noreturn]] void fatal_error(std::string_view message,
                              std::source_location where = std::source_location::current());

} // namespace platform::system
