#include "fatal_error.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace platform::system {
namespace {

std::mutex handler_lock;

CrashHandler& installed_handler() {
    static CrashHandler handler = write_report_to_stderr;
    return handler;
}

} // namespace

CrashHandler set_crash_handler(CrashHandler handler) {
    std::lock_guard lock(handler_lock);
    auto previous = std::move(installed_handler());
    installed_handler() = std::move(handler);
    return previous;
}

void write_report_to_stderr(std::string_view report) {
    std::fwrite(report.data(), 1, report.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

std::string panic_report(std::string_view message, const std::source_location& where) {
    std::string report = "panicked at ";
    report += where.file_name();
    report += ':' + std::to_string(where.line()) + ':' + std::to_string(where.column());
    // Without a message the location ends the report, with no colon after it.
    if (!message.empty()) {
        report += ":\n";
        report += message;
    }
    return report;
}

void fatal_error(std::string_view message, std::source_location where) {
    // A second fatal error on another thread must not run the handler again or race the first.
    static std::once_flag reported;
    std::call_once(reported, [&] {
        CrashHandler handler;
        {
            std::lock_guard lock(handler_lock);
            handler = installed_handler();
        }
        if (handler) {
            handler(panic_report(message, where));
        }
    });
    std::abort();
}

} // namespace platform::system
