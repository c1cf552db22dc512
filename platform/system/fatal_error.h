#pragma once

#include <source_location>
#include <string>
#include <string_view>

namespace platform::system {

/// What a fatal error hands the crash handlers. The texts live in buffers of the crash
/// machinery and stay valid during the call.
struct Failure {
    /// "panicked at file:line:column:\nmessage", or only "panicked at file:line:column" when
    /// the failure carries no message.
    std::string_view description;
    /// The failing thread's stack, rendered; empty before `install_crash_traps` has run.
    std::string_view stack_trace;
};

/// Runs before the process stops on a fatal error, on the failing thread, possibly inside a
/// signal handler: it may make only async-signal-safe calls and must not allocate.
using CrashHandler = void (*)(const Failure& failure);

/// Installs the handler that runs before the process stops on a fatal error and returns the one
/// it replaces, so a new handler can call the old one after its own work.
CrashHandler set_crash_handler(CrashHandler handler);

/// The default handler: writes the description and a line break to standard error.
void write_report_to_stderr(const Failure& failure);

/// The text a fatal error reports for a message raised at a source location.
std::string panic_report(std::string_view message, const std::source_location& where);

/// Ends the process at once, from any thread, after the installed crash handler has run: the one
/// way in which an impossible or start-up-fatal state stops the program.
[[noreturn]] void fatal_error(std::string_view message,
                              std::source_location where = std::source_location::current());

/// How the one report of a process is claimed by the failing thread.
enum class ReportClaim {
    /// This thread reports.
    claimed,
    /// This thread is already reporting: a failure inside the report itself.
    nested,
    /// Another thread reports and is about to end the process.
    elsewhere,
};

/// Claims the process's one crash report for the calling thread; async-signal-safe.
ReportClaim claim_crash_report();

/// Runs the installed crash handler with a description of "panicked at " + location and, when
/// `message` is not empty, ":\n" + message, and the given trace. For the crash
/// machinery after `claim_crash_report` answered `claimed`; async-signal-safe.
void run_crash_handler(std::string_view file, unsigned line, unsigned column,
                       std::string_view message, std::string_view stack_trace);

} // namespace platform::system
