#pragma once

#include <cstdint>
#include <string_view>

namespace platform::system {

/// Makes stack traces possible and starts reading the program's debug information on a thread
/// of its own, so that later traces, from a signal handler too, only look up what is already
/// mapped. Safe to call more than once; call it on one thread.
void prepare_stack_traces();

/// Where a captured trace starts: past the crash machinery's own frames, or at the frame that
/// was running at a fault's program counter.
struct TraceStart {
    std::uintptr_t fault_pc = 0;
};

/// A captured trace: its text ("  0: function\n        at file:line\n" per frame, names
/// demangled) and the innermost frame of the program's own sources that resolves to a line.
struct StackTrace {
    std::string_view text;
    std::string_view own_file;
    int own_line = 0;
};

/// Captures the calling thread's stack into a buffer of its own, without allocating; async-
/// signal-safe once `prepare_stack_traces` has run (empty before). One caller at a time: the
/// text stays valid until the next capture.
StackTrace capture_stack_trace(TraceStart start = {});

} // namespace platform::system
