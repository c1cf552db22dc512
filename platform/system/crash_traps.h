#pragma once

namespace platform::system {

/// Routes every fatal failure through the installed crash handler, on whichever thread it
/// happens: `fatal_error`, an exception that escapes a thread (std::terminate), and the fatal
/// signals SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT. One report per process; a signal then
/// goes to the handler that was installed before, and when that returns, the signal's default
/// action ends the process. Reads the debug information for stack traces now. Call once, on the
/// main thread; it gives the calling thread its alternate signal stack.
///
/// For a signal the description's location is the innermost frame of the program's own sources
/// in the trace (file:line:0, or unknown:0:0) and its message the signal's name, with " at " and
/// the fault address when the kernel gives one; for an escaped exception the message names the
/// exception's type and its what().
void install_crash_traps();

/// Gives the calling thread an alternate stack for the fatal-signal handler, so that a stack
/// overflow is reported too; freed when the thread ends. Does nothing when it has one.
void use_alternate_signal_stack();

} // namespace platform::system
