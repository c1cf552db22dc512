/*
 * Runs small shell scripts through the process functions and checks exit codes, arguments, working
 * directory, error texts and captured output. Scripts that have something to show write it into a
 * temporary folder made anew for each test, or print it where the capture is tested. One test
 * drives the GLib main context by hand to see a dropped child reaped.
 */
#include "platform/system/process.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <glib.h>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace platform::system {
namespace {

namespace fs = std::filesystem;

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/process-test-XXXXXX";
        // mkdtemp fills in the pattern in place, which is why it is a writable array and is copied
        // to root_ only afterwards.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    void TearDown() override { fs::remove_all(root_); }
    std::string read(const fs::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path root_;
};

TEST_F(ProcessTest, AnswersTheExitCode) {
    // 255 is the largest code that an exit status can carry.
    for (int code : {0, 1, 7, 255}) {
        auto process = spawn_process("/bin/sh", {"-c", "exit " + std::to_string(code)});
        ASSERT_TRUE(process.has_value()) << process.error();
        EXPECT_EQ(process->wait(), code);
    }
}

TEST_F(ProcessTest, PassesArgumentsVerbatimWithoutAShell) {
    const std::vector<std::string> arguments = {
        "two words", "$(touch injected)", "'quoted'", "semi;colon", "", "/D=C:\\Program Files"};
    // The final "sh" becomes $0 of the script, so that "$@" starts with the first tested argument.
    // printf repeats its format for each one, giving a line apiece, an empty line for the empty
    // argument included.
    std::vector<std::string> command = {"-c", "printf '%s\\n' \"$@\" > out", "sh"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // The bare name also exercises the lookup in PATH.
    auto process = spawn_process("sh", command, root_);
    ASSERT_TRUE(process.has_value()) << process.error();
    ASSERT_EQ(process->wait(), 0);

    std::string expected;
    for (const auto& argument : arguments) {
        expected += argument + "\n";
    }
    EXPECT_EQ(read(root_ / "out"), expected);
    // This file would exist if a shell had expanded the $(touch injected) argument.
    EXPECT_FALSE(fs::exists(root_ / "injected"));
}

TEST_F(ProcessTest, RunsInTheWorkingDirectory) {
    auto process = spawn_process("/bin/sh", {"-c", "pwd > where"}, root_);
    ASSERT_TRUE(process.has_value()) << process.error();
    ASSERT_EQ(process->wait(), 0);
    EXPECT_EQ(read(root_ / "where"), root_.string() + "\n");
}

TEST_F(ProcessTest, StartFailuresAreErrorsWithTheSystemText) {
    const auto missing_program = spawn_process(root_ / "no-such-program", {});
    ASSERT_FALSE(missing_program.has_value());
    EXPECT_NE(missing_program.error().find("no-such-program"), std::string::npos);
    EXPECT_NE(missing_program.error().find("(os error 2)"), std::string::npos);

    // The program exists, so only the change of folder can fail, and the message has to name that
    // folder.
    const auto missing_folder = spawn_process("/bin/true", {}, root_ / "gone");
    ASSERT_FALSE(missing_folder.has_value());
    EXPECT_NE(missing_folder.error().find("gone"), std::string::npos) << missing_folder.error();
}

TEST_F(ProcessTest, DeathBySignalAndASecondWaitAreErrors) {
    auto process = spawn_process("/bin/sh", {"-c", "kill -TERM $$"});
    ASSERT_TRUE(process.has_value());
    const auto status = process->wait();
    ASSERT_FALSE(status.has_value());
    EXPECT_NE(status.error().find("signal 15"), std::string::npos) << status.error();
    // The first wait reaped the child even though it answered an error, so there is nothing left
    // to wait for.
    EXPECT_FALSE(process->wait().has_value());
}

TEST_F(ProcessTest, ADroppedHandleLeavesTheProgramRunningAndItsExitIsCollected) {
    const auto marker = root_ / "ran";
    pid_t pid = 0;
    {
        // The handle dies with this block while the script still sleeps. The marker path arrives
        // as $0, and the file appears only if the program was left to finish.
        auto process = spawn_process("/bin/sh", {"-c", "sleep 0.2; touch \"$0\"", marker.string()});
        ASSERT_TRUE(process.has_value());
        pid = process->id();
    }
    // A zombie keeps its entry under /proc until it is reaped, so the entry's disappearance shows
    // that the exit was collected.
    const auto proc_entry = fs::path("/proc") / std::to_string(pid);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (fs::exists(proc_entry) && std::chrono::steady_clock::now() < deadline) {
        // Lets the child watch run without blocking; the deadline keeps a child that is never
        // reaped from hanging the test.
        g_main_context_iteration(nullptr, FALSE);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(fs::exists(marker));
    EXPECT_FALSE(fs::exists(proc_entry)) << "the ended program stays a zombie";
}

TEST_F(ProcessTest, TheShellsReadingOfAnEndGivesSignalsAs128PlusTheirNumber) {
    // With SIGTERM as 15 and SIGKILL as 9 the last two rows expect 143 and 137.
    for (const auto& [script, code] :
         std::vector<std::pair<std::string, int>>{{"exit 0", 0},
                                                  {"exit 2", 2},
                                                  {"kill -TERM $$", 128 + SIGTERM},
                                                  {"kill -KILL $$", 128 + SIGKILL}}) {
        auto process = spawn_process("/bin/sh", {"-c", script});
        ASSERT_TRUE(process.has_value());
        EXPECT_EQ(process->wait_for_code(), code) << script;
        EXPECT_FALSE(process->wait_for_code().has_value());
    }
}

TEST_F(ProcessTest, StartProgramNamesTheProgramAndAnswersTheErrorNumber) {
    const auto name_file = root_ / "name";
    // The script reads its own command line, whose parts end in null bytes, turns those into line
    // breaks and keeps the first part, argv[0]. The target file is passed as $0, which -c takes
    // from the argument after the script and not from argv[0].
    auto process = start_program(
        "/bin/sh", {"-c", "tr '\\0' '\\n' < /proc/$$/cmdline | head -n 1 > \"$0\"", name_file},
        "reg");
    ASSERT_TRUE(process.has_value());
    ASSERT_EQ(process->wait(), 0);
    EXPECT_EQ(read(name_file), "reg\n");

    const auto missing = start_program(root_ / "no-such-program", {});
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error(), ENOENT);
}

TEST_F(ProcessTest, CapturesBothStreamsToTheirEndsWithInputFromTheNullDevice) {
    // A megabyte on each stream, interleaved: a reader of one pipe at a time would hang.
    const std::string script = "cat; for i in $(seq 1 2048); do printf '%0511d\\n' 0;"
                               " printf '%0511d\\n' 1 >&2; done; exit 3";
    // The leading cat ends at once only because standard input is the null device. Each printf
    // writes 511 digits and a line break, so 2048 rounds give 2048 * 512 = 1048576 bytes per
    // stream, far beyond a pipe's usual capacity.
    const auto run = run_capturing_output("/bin/sh", {"-c", script});
    ASSERT_TRUE(run.has_value()) << run.error();
    EXPECT_EQ(run->exit_code, 3);
    EXPECT_EQ(run->out.size(), 2048u * 512);
    EXPECT_EQ(run->err.size(), 2048u * 512);
    // The number 1 padded to 511 digits is 510 zeros and a 1, which also shows that the streams
    // were not swapped.
    EXPECT_EQ(run->err.substr(0, 512), std::string(510, '0') + "1\n");

    const auto missing = run_capturing_output(root_ / "no-such-program", {});
    ASSERT_FALSE(missing.has_value());
    EXPECT_NE(missing.error().find("(os error 2)"), std::string::npos);

    // An end by a signal has no exit code to put into the result, so the whole run is an error.
    const auto killed = run_capturing_output("/bin/sh", {"-c", "kill -TERM $$"});
    EXPECT_FALSE(killed.has_value());
}

} // namespace
} // namespace platform::system
