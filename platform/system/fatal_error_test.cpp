/*
 * Makes a child process fail by a fatal error, an escaped exception, an abort or a fault, and
 * checks both its standard error and the way it ended. Most death tests install test_hook over the
 * handler that was there before: the hook prints a marker and the stack trace, then passes the
 * failure on through previous_handler, whose report comes last. The patterns depend on that order.
 * One plain test checks the report's text without ending a process.
 */
#include "platform/system/crash_traps.h"
#include "platform/system/fatal_error.h"

#include <csignal>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace platform::system {
namespace {

// Kept at namespace scope because a crash handler receives only the failure and has no other way
// to reach its predecessor. install_test_hook must have filled it before test_hook runs.
CrashHandler previous_handler = nullptr;

// Writes the trace too, so that the tests see what a report would hold.
void test_hook(const Failure& failure) {
    constexpr std::string_view ran = "crash hook ran\n";
    ::write(STDERR_FILENO, ran.data(), ran.size());
    ::write(STDERR_FILENO, failure.stack_trace.data(), failure.stack_trace.size());
    previous_handler(failure);
}

void install_test_hook() {
    install_crash_traps();
    previous_handler = set_crash_handler(test_hook);
}

class FatalErrorDeathTest : public ::testing::Test {
protected:
    // The threadsafe style starts the test binary afresh for a death test, so the child inherits
    // no threads or handlers from tests that ran earlier.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST(FatalError, ReportNamesTheSourceLocationAndTheMessage) {
    const auto here = std::source_location::current();
    const auto report = panic_report("TINDLEWAY_SITE is a full address", here);
    const auto location = std::string(here.file_name()) + ":" + std::to_string(here.line()) + ":" +
                          std::to_string(here.column());
    EXPECT_EQ(report, "panicked at " + location + ":\nTINDLEWAY_SITE is a full address");
    // An empty message also drops the colon and line break that would introduce it.
    EXPECT_EQ(panic_report("", here), "panicked at " + location);
}

// Kept out of line so that the trace has a frame of this name to match.
[[gnu::noinline]] void fail_with(std::string_view message) {
    fatal_error(message);
}

TEST_F(FatalErrorDeathTest, RunsTheInstalledHandlerThenItsPredecessorAndStops) {
    EXPECT_DEATH(
        {
            install_test_hook();
            fail_with("the state is impossible");
        },
        "crash hook ran\n"
        "   0: fail_with\n +at .*fatal_error_test.cpp:[0-9]+\n"
        "(.*\n)*"
        "panicked at .*fatal_error_test.cpp:[0-9]+:[0-9]+:\nthe state is impossible\n");
}

TEST_F(FatalErrorDeathTest, WithoutAMessageTheLocationEndsTheDescription) {
    EXPECT_DEATH(
        {
            install_test_hook();
            fail_with("");
        },
        "\npanicked at .*fatal_error_test.cpp:[0-9]+:[0-9]+\n$");
}

// The pattern is anchored at both ends: without the hook nothing but the report is printed, not
// even a trace.
TEST_F(FatalErrorDeathTest, BeforeTheTrapsTheDefaultHandlerAloneRuns) {
    EXPECT_DEATH(fatal_error("early"),
                 "^panicked at .*fatal_error_test.cpp:[0-9]+:[0-9]+:\nearly\n$");
}

[[gnu::noinline]] void throw_from_worker() {
    throw std::runtime_error("the worker gave up");
}

// An exception that leaves a thread's function ends in std::terminate, so the join never returns.
// The pattern wants column 0 here, where the tests of fatal_error accept any column.
TEST_F(FatalErrorDeathTest, AnExceptionEscapingAWorkerThreadIsReported) {
    EXPECT_DEATH(
        {
            install_test_hook();
            std::thread(throw_from_worker).join();
        },
        "crash hook ran\n(.*\n)*.*throw_from_worker.*\n +at .*fatal_error_test.cpp:[0-9]+\n"
        "(.*\n)*panicked at .*fatal_error_test.cpp:[0-9]+:0:\n"
        "uncaught exception of type std::runtime_error: the worker gave up\n");
}

[[gnu::noinline]] void abort_here() {
    std::abort();
}

TEST_F(FatalErrorDeathTest, AnAbortIsReportedOnceAndEndsByItsSignal) {
    EXPECT_EXIT(
        {
            install_test_hook();
            abort_here();
        },
        testing::KilledBySignal(SIGABRT),
        "^crash hook ran\n(.*\n)*panicked at .*fatal_error_test.cpp:[0-9]+:0:\nSIGABRT\n$");
}

// Address 16 is what the report shows as 0x10. The pointer itself is volatile too, so the compiler
// must load it at run time and cannot reason about the constant.
volatile int* volatile unmapped = reinterpret_cast<volatile int*>(16);

[[gnu::noinline]] void write_through(volatile int* pointer) {
    *pointer = 1;
}

// Under AddressSanitizer its own handler, the one installed before ours, ends the process.
bool ended_by_fault(int status) {
#if defined(__SANITIZE_ADDRESS__)
    return WIFEXITED(status) && WEXITSTATUS(status) != 0;
#else
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV;
#endif
}

TEST_F(FatalErrorDeathTest, AFaultNamesTheSignalItsAddressAndTheFaultingLine) {
    EXPECT_EXIT(
        {
            install_test_hook();
            write_through(unmapped);
        },
        ended_by_fault,
        "crash hook ran\n   0: write_through\n +at .*fatal_error_test.cpp:"
        "[0-9]+\n(.*\n)*panicked at .*fatal_error_test.cpp:[0-9]+:0:\nSIGSEGV at 0x10\n");
}

void returning_handler(int) {
    constexpr std::string_view ran = "previous handler ran\n";
    ::write(STDERR_FILENO, ran.data(), ran.size());
}

// The returning handler is set first, so that the traps find it as their predecessor. A signal
// sent by kill has no faulting instruction that would raise it again on return, so the process
// must be ended on purpose. The sleep leaves time for that; a survivor would print its line and
// exit with 0, failing both checks. The report gives no address for such a signal.
TEST_F(FatalErrorDeathTest, ASignalFromOutsideEndsTheProcessEvenWhenThePreviousHandlerReturns) {
    EXPECT_EXIT(
        {
            std::signal(SIGSEGV, returning_handler);
            install_test_hook();
            std::thread([] { ::kill(::getpid(), SIGSEGV); }).join();
            ::sleep(5);
            std::fputs("still running\n", stderr);
            std::exit(0);
        },
        testing::KilledBySignal(SIGSEGV),
        "panicked at .*:[0-9]+:0:\nSIGSEGV\nprevious handler ran\n$");
}

void failing_hook(const Failure&) {
    fatal_error("inside the hook");
}

// The hook fails before anything is written, and the empty pattern shows that neither "first" nor
// "inside the hook" is printed; the process still has to end by SIGABRT.
TEST_F(FatalErrorDeathTest, AFailureInsideTheHookStillEndsTheProcess) {
    EXPECT_EXIT(
        {
            install_crash_traps();
            previous_handler = set_crash_handler(failing_hook);
            fail_with("first");
        },
        testing::KilledBySignal(SIGABRT), "^$");
}

} // namespace
} // namespace platform::system
