/*
 * Turns fatal signals and std::terminate into one crash report, then ends the process. Both paths
 * first claim the report, build a message in a static buffer, capture a stack trace and pass them
 * to the installed crash handler. Winning the claim is what gives a thread the right to use that
 * buffer. The terminate path finishes with abort, whose SIGABRT comes back to the signal handler,
 * finds the report claimed by its own thread and goes straight to the default action.
 */
#include "platform/system/crash_traps.h"

#include "platform/system/fatal_error.h"
#include "platform/system/signal_safe_text.h"
#include "platform/system/stack_trace.h"

#include <array>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <string_view>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

// Declared by hand to reach the runtime's demangler that hands out text in pieces through a
// callback, where abi::__cxa_demangle returns allocated memory.
extern "C" int cplus_demangle_v3_callback(const char* mangled, int options,
                                          void (*callback)(const char*, std::size_t, void*),
                                          void* opaque);

namespace platform::system {
namespace {

struct FatalSignal {
    int number;
    std::string_view name;
};

// The position in this array is also the index into previous_actions, so both must keep the same
// order.
constexpr std::array<FatalSignal, 5> fatal_signals{{{SIGSEGV, "SIGSEGV"},
                                                    {SIGBUS, "SIGBUS"},
                                                    {SIGFPE, "SIGFPE"},
                                                    {SIGILL, "SIGILL"},
                                                    {SIGABRT, "SIGABRT"}}};

std::array<struct sigaction, fatal_signals.size()> previous_actions{};
// Static, so that a report needs neither the heap nor much stack.
char message_buffer[16 * 1024];

constexpr std::size_t alternate_stack_size = 256 * 1024;

// Owns a thread's alternate signal stack; switches it off before the memory goes.
class AlternateStack {
public:
    AlternateStack() {
        // MAP_NORESERVE sets no swap space aside, and untouched pages of an anonymous mapping take
        // no memory, so the size costs each thread little.
        memory_ = ::mmap(nullptr, alternate_stack_size, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (memory_ == MAP_FAILED) {
            memory_ = nullptr;
            return;
        }
        stack_t stack{};
        stack.ss_sp = memory_;
        stack.ss_size = alternate_stack_size;
        if (::sigaltstack(&stack, nullptr) != 0) {
            ::munmap(memory_, alternate_stack_size);
            // Null marks that there is nothing to undo; the thread then runs without an alternate
            // stack from this class.
            memory_ = nullptr;
        }
    }
    AlternateStack(const AlternateStack&) = delete;
    AlternateStack& operator=(const AlternateStack&) = delete;
    ~AlternateStack() {
        if (memory_ == nullptr) {
            return;
        }
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        ::sigaltstack(&off, nullptr);
        ::munmap(memory_, alternate_stack_size);
    }

private:
    void* memory_ = nullptr;
};

std::size_t signal_index(int number) {
    for (std::size_t i = 0; i < fatal_signals.size(); ++i) {
        if (fatal_signals[i].number == number) {
            return i;
        }
    }
    return 0;
}

// A null dereference raises SIGSEGV with the positive code SEGV_MAPERR, so its address is reported
// although it is zero.
bool carries_fault_address(int number, const siginfo_t* info) {
    // Signals sent by a process (kill, raise) have codes of zero or below; SI_KERNEL carries none.
    return info != nullptr && number != SIGABRT && info->si_code > 0 && info->si_code != SI_KERNEL;
}

// Reads the program counter at which the signal interrupted the thread; 0 stands for no context or
// another processor type.
std::uintptr_t fault_pc(const void* context) {
    if (context == nullptr) {
        return 0;
    }
    const auto* user = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    return static_cast<std::uintptr_t>(user->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<std::uintptr_t>(user->uc_mcontext.pc);
#else
    return 0;
#endif
}

// With no frame from the program's own sources the location reads "unknown:0:0"; otherwise the
// column is 0, as in "main.cpp:42:0".
void report(std::string_view message, const StackTrace& trace) {
    if (trace.own_file.empty()) {
        run_crash_handler("unknown", 0, 0, message, trace.text);
    } else {
        run_crash_handler(trace.own_file, static_cast<unsigned>(trace.own_line), 0, message,
                          trace.text);
    }
}

// The signal is blocked while its handler runs, so raise only leaves it pending and unblocking
// delivers it. Dying from the signal itself lets the parent process see the true cause. The exit
// is a fallback: SIGSEGV, number 11, would give status 139.
[[noreturn]] void end_with_default_action(int number) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(number, &fallback, nullptr);
    ::raise(number);
    // Blocked while its handler runs: let it through now.
    sigset_t only{};
    sigemptyset(&only);
    sigaddset(&only, number);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::_exit(128 + number);
}

void call_previous_handler(int number, siginfo_t* info, void* context) {
    const auto& previous = previous_actions[signal_index(number)];
    // The flag tells which of the two handler members was set; they may share storage, so only
    // that one may be read.
    if ((previous.sa_flags & SA_SIGINFO) != 0) {
        if (previous.sa_sigaction != nullptr) {
            previous.sa_sigaction(number, info, context);
        }
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN &&
               previous.sa_handler != nullptr) {
        previous.sa_handler(number);
    }
}

// Only the claiming thread reports and calls the earlier handler. A fault inside the report
// arrives as nested and skips both, which prevents endless recursion.
void on_fatal_signal(int number, siginfo_t* info, void* context) {
    switch (claim_crash_report()) {
    case ReportClaim::claimed: {
        SignalSafeText message(message_buffer, sizeof message_buffer);
        message.append(fatal_signals[signal_index(number)].name);
        if (carries_fault_address(number, info)) {
            message.append(" at ");
            message.append_hex(reinterpret_cast<std::uintptr_t>(info->si_addr));
        }
        report(message.view(), capture_stack_trace({fault_pc(context)}));
        call_previous_handler(number, info, context);
        break;
    }
    case ReportClaim::nested:
        break;
    case ReportClaim::elsewhere:
        // Waits so that this thread cannot end the process while another is still reporting; the
        // loop is needed because pause returns after a handled signal.
        for (;;) {
            ::pause();
        }
    }
    end_with_default_action(number);
}

void append_demangled(const char* piece, std::size_t length, void* text) {
    static_cast<SignalSafeText*>(text)->append(std::string_view(piece, length));
}

[[noreturn]] void on_terminate() {
    if (claim_crash_report() != ReportClaim::claimed) {
        // The resulting SIGABRT sorts the cases out: a nested failure ends the process, and a
        // thread that lost the claim waits in the signal handler.
        std::abort();
    }
    SignalSafeText message(message_buffer, sizeof message_buffer);
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (type == nullptr) {
        message.append("std::terminate called without an active exception");
    } else {
        message.append("uncaught exception of type ");
        constexpr int demangle_types = 1 << 4;
        // A return of zero means the name could not be demangled, so the raw name is used.
        if (cplus_demangle_v3_callback(type->name(), demangle_types, append_demangled, &message) ==
            0) {
            message.append(type->name());
        }
        // Rethrowing is the way to reach what() from here. Exceptions not derived from
        // std::exception end in the empty handler and are reported by type alone.
        try {
            std::rethrow_exception(std::current_exception());
        } catch (const std::exception& error) {
            message.append(": ");
            message.append(error.what());
        } catch (...) {
        }
    }
    report(message.view(), capture_stack_trace());
    std::abort();
}

} // namespace

void install_crash_traps() {
    // Done ahead of time, so the debug information is already read when a signal handler needs a
    // trace.
    prepare_stack_traces();
    use_alternate_signal_stack();
    std::set_terminate(on_terminate);
    // A second call would store on_fatal_signal as its own predecessor and lose the handlers that
    // were there before.
    for (std::size_t i = 0; i < fatal_signals.size(); ++i) {
        struct sigaction action {};
        action.sa_sigaction = on_fatal_signal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        // With an empty mask only the signal being handled is blocked, so a SIGBUS during a
        // SIGSEGV report still enters the handler and is seen as nested.
        sigemptyset(&action.sa_mask);
        ::sigaction(fatal_signals[i].number, &action, &previous_actions[i]);
    }
}

void use_alternate_signal_stack() {
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0) {
        return;
    }
    // Built when a thread first gets here and destroyed at that thread's end.
    thread_local AlternateStack stack;
}

} // namespace platform::system
