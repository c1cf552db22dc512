/*
 * Formats a failure and passes it to a replaceable handler, letting one thread per process do so.
 * fatal_error claims the report, runs the handler with a stack trace and aborts. The claim is
 * never given back, and it alone guards the static description buffer, so run_crash_handler must
 * follow a successful claim.
 */
#include "platform/system/fatal_error.h"

#include "platform/system/signal_safe_text.h"
#include "platform/system/stack_trace.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform::system {
namespace {

std::atomic<CrashHandler> installed_handler{write_report_to_stderr};
// Zero means unclaimed; otherwise the kernel's id of the reporting thread.
std::atomic<pid_t> reporting_thread{0};
char description_buffer[64 * 1024];

void write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        // A failed write drops the rest of the text, with no error passed on.
        if (written <= 0) {
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

void append_panic_report(SignalSafeText& text, std::string_view file, unsigned line,
                         unsigned column, std::string_view message) {
    text.append("panicked at ");
    text.append(file);
    text.append(":");
    text.append_decimal(line);
    text.append(":");
    text.append_decimal(column);
    // Without a message the location ends the report, with no colon after it.
    if (!message.empty()) {
        text.append(":\n");
        text.append(message);
    }
}

} // namespace

CrashHandler set_crash_handler(CrashHandler handler) {
    return installed_handler.exchange(handler);
}

void write_report_to_stderr(const Failure& failure) {
    write_all(STDERR_FILENO, failure.description);
    write_all(STDERR_FILENO, "\n");
}

std::string panic_report(std::string_view message, const std::source_location& where) {
    // The fixed text takes 16 characters and two 32-bit numbers at most 20, so 36 of the 40 extra
    // are needed at most; the resize below cuts off the unused end.
    std::string report(std::string_view(where.file_name()).size() + message.size() + 40, '\0');
    SignalSafeText text(report.data(), report.size());
    append_panic_report(text, where.file_name(), where.line(), where.column(), message);
    report.resize(text.view().size());
    return report;
}

ReportClaim claim_crash_report() {
    const auto self = static_cast<pid_t>(::syscall(SYS_gettid));
    pid_t none = 0;
    // On failure the exchange stores the current holder in none. If thread 4120 holds the claim, a
    // second call from 4120 is nested, while one from 4121 is elsewhere.
    if (reporting_thread.compare_exchange_strong(none, self)) {
        return ReportClaim::claimed;
    }
    return none == self ? ReportClaim::nested : ReportClaim::elsewhere;
}

void run_crash_handler(std::string_view file, unsigned line, unsigned column,
                       std::string_view message, std::string_view stack_trace) {
    SignalSafeText description(description_buffer, sizeof description_buffer);
    append_panic_report(description, file, line, column, message);
    // A null handler is allowed and means no report; fatal_error still aborts.
    if (const auto handler = installed_handler.load()) {
        handler(Failure{description.view(), stack_trace});
    }
}

void fatal_error(std::string_view message, std::source_location where) {
    switch (claim_crash_report()) {
    case ReportClaim::claimed:
        run_crash_handler(where.file_name(), where.line(), where.column(), message,
                          capture_stack_trace().text);
        break;
    // The report itself failed, so another attempt could fail the same way; go straight to the
    // abort.
    case ReportClaim::nested:
        break;
    case ReportClaim::elsewhere:
        // The reporting thread ends the process.
        for (;;) {
            ::pause();
        }
    }
    // The abort signal finds the report claimed and only ends the process.
    std::abort();
}

} // namespace platform::system
