/*
 * Checks the text of a fatal error's report, then the whole way from the error through chained
 * handlers to the end of the process.
 */
#include "fatal_error.h"

#include <gtest/gtest.h>

namespace platform::system {
namespace {

TEST(FatalError, ReportNamesTheSourceLocationAndTheMessage) {
    // Captured once, so the expected text and the report use the same line and column.
    const auto here = std::source_location::current();
    const auto report = panic_report("TINDLEWAY_SITE is a full address", here);
    const auto location = std::string(here.file_name()) + ":" + std::to_string(here.line()) + ":" +
                          std::to_string(here.column());
    EXPECT_EQ(report, "panicked at " + location + ":\nTINDLEWAY_SITE is a full address");
    EXPECT_EQ(panic_report("", here), "panicked at " + location);
}

TEST(FatalErrorDeathTest, RunsTheInstalledHandlerThenItsPredecessorAndStops) {
    // The block runs in a child process, so the abort and the replaced handler do not reach other
    // tests. Installing nullptr first is how it obtains the current handler, which the new one
    // calls last.
    EXPECT_DEATH(
        {
            auto previous = set_crash_handler(nullptr);
            set_crash_handler([previous](std::string_view report) {
                std::fputs("crash hook ran\n", stderr);
                previous(report);
            });
            fatal_error("the state is impossible");
        },
        "crash hook ran\npanicked at .*fatal_error_test.cpp:[0-9]+:[0-9]+:\nthe state is "
        "impossible");
}

} // namespace
} // namespace platform::system
