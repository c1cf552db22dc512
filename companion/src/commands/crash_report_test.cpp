/*
 * Checks the crash report from text to file and back: the text cut by characters, the hook that
 * writes it and then runs the previous handler, and the single hand-over that deletes the file.
 * The fixture works in a fresh temporary folder but leaves the log folder inside it unmade, so a
 * test that needs one makes it through `write_report`, `create_directories` or
 * `start_crash_report`. Tests that expect a report to be written or taken set the log path first,
 * because the hook and the hand-over find the file through that path.
 */
#include "companion/src/commands/crash_report.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace tindleway {
namespace {

namespace fs = std::filesystem;
using platform::system::Failure;

// A file that can't be opened reads as empty text, so a missing report fails the comparison
// instead of throwing.
std::string read(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

std::string repeated(std::string_view piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// Each test runs in a process of its own, so each may set the path once.
class CrashReport : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "crash-report-XXXXXX").string();
        // `mkdtemp` makes the folder and writes its name over the six X's in place, so `pattern`
        // must be writable and holds the real path only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        logs_ = root_ / "com.example.app" / "logs";
    }
    void TearDown() override { fs::remove_all(root_); }

    void write_report(std::string_view text) {
        fs::create_directories(logs_);
        std::ofstream(logs_ / "crash.log", std::ios::binary) << text;
    }

    fs::path root_, logs_;
};

TEST(CrashReportText, FillsTheTemplateAndCutsTheTraceOnCharacterBoundaries) {
    const struct {
        Failure failure;
        std::string text;
    } cases[] = {
        {{"panicked at a.cpp:3:7:\nthe state is impossible", "   0: main\n"},
         "Launcher v0.1.1 crashed: panicked at a.cpp:3:7:\nthe state is impossible\n   0: main\n"},
        {{"panicked at a.cpp:3:7", ""}, "Launcher v0.1.1 crashed: panicked at a.cpp:3:7\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(crash_report_text(c.failure), c.text);
    }
    // 5000 characters in 10001 bytes: 4999 of two bytes and one of three. The cut counts
    // characters, so the last one stays whole and only "tail" is dropped.
    const std::string long_trace = repeated("\xC3\xA9", 4999) + "\xE2\x82\xAC" + "tail";
    EXPECT_EQ(crash_report_text({"d", long_trace}),
              "Launcher v0.1.1 crashed: d\n" + repeated("\xC3\xA9", 4999) + "\xE2\x82\xAC");
}

TEST_F(CrashReport, WithoutAPathNothingIsWrittenOrTaken) {
    // With a readable report in place, the unset path is the only reason nothing is taken.
    write_report("Launcher v0.1.1 crashed: old");
    EXPECT_EQ(crash_log_path(), std::nullopt);
    EXPECT_EQ(take_crash_report(), std::nullopt);
    EXPECT_EQ(read(logs_ / "crash.log"), "Launcher v0.1.1 crashed: old");
}

TEST_F(CrashReport, ThePathIsSetOnceAndTheFolderMade) {
    start_crash_report(logs_);
    EXPECT_TRUE(fs::is_directory(logs_));
    EXPECT_EQ(crash_log_path(), logs_ / "crash.log");
    EXPECT_FALSE(set_crash_log_path(root_ / "other.log"));
    EXPECT_EQ(crash_log_path(), logs_ / "crash.log");
}

TEST_F(CrashReport, AReportIsTakenOnceAndCutTo6000Characters) {
    ASSERT_TRUE(set_crash_log_path(logs_ / "crash.log"));
    const std::string report = "Launcher v0.1.1 crashed: x\n" + repeated("\xF0\x9F\x92\xA5", 7000);
    write_report(report);
    const auto taken = take_crash_report();
    ASSERT_TRUE(taken);
    // The heading is 27 characters of one byte each, which leaves 5973 characters of four bytes:
    // 27 + 23892 = 23919 bytes.
    EXPECT_EQ(*taken, report.substr(0, 27 + (6000 - 27) * 4));
    EXPECT_FALSE(fs::exists(logs_ / "crash.log"));
    EXPECT_EQ(take_crash_report(), std::nullopt);
}

TEST_F(CrashReport, AReportThatIsNotUtf8StaysAndIsNotTaken) {
    ASSERT_TRUE(set_crash_log_path(logs_ / "crash.log"));
    write_report("Launcher v0.1.1 crashed: \xFF\xFE");
    EXPECT_EQ(take_crash_report(), std::nullopt);
    // The second call shows that the first refusal did not use the report up.
    EXPECT_EQ(take_crash_report(), std::nullopt);
    EXPECT_EQ(read(logs_ / "crash.log"), "Launcher v0.1.1 crashed: \xFF\xFE");
}

TEST_F(CrashReport, TheHookWritesTheReportThenRunsThePreviousHandler) {
    ASSERT_TRUE(set_crash_log_path(logs_ / "crash.log"));
    fs::create_directories(logs_);
    testing::internal::CaptureStderr();
    crash_hook({"panicked at a.cpp:1:2:\nboom", "   0: f\n"});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "panicked at a.cpp:1:2:\nboom\n");
    EXPECT_EQ(read(logs_ / "crash.log"),
              "Launcher v0.1.1 crashed: panicked at a.cpp:1:2:\nboom\n   0: f\n");
    // A missing folder loses the report but not the previous handler's part.
    fs::remove_all(logs_);
    testing::internal::CaptureStderr();
    crash_hook({"panicked at a.cpp:1:2", ""});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "panicked at a.cpp:1:2\n");
}

// Death tests fork without starting the program again, so the child writes where this test reads.
TEST_F(CrashReport, AFatalErrorAfterStartUpLeavesAReportWithItsTrace) {
    write_report("an older report");
    // Only the forked child sets the path and dies. This process's path stays unset, so the file
    // is read directly below.
    EXPECT_DEATH(
        {
            start_crash_report(logs_);
            platform::system::fatal_error("the state is impossible");
        },
        "panicked at .*crash_report_test.cpp:[0-9]+:[0-9]+:\nthe state is impossible");
    const auto report = read(logs_ / "crash.log");
    // Starting with the new heading shows that the older report was replaced, not appended to.
    EXPECT_TRUE(report.starts_with("Launcher v0.1.1 crashed: panicked at ")) << report;
    EXPECT_NE(report.find("crash_report_test.cpp:"), std::string::npos) << report;
    EXPECT_NE(report.find(":\nthe state is impossible\n   0: "), std::string::npos) << report;
}

TEST_F(CrashReport, AFatalErrorBeforeStartUpsStepLeavesTheOlderReport) {
    write_report("an older report");
    // The child has not run `start_crash_report` either, so it has no path that leads to the older
    // file.
    EXPECT_DEATH(platform::system::fatal_error("too early"), "too early");
    EXPECT_EQ(read(logs_ / "crash.log"), "an older report");
}

} // namespace
} // namespace tindleway
