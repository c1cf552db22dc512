/*
 * Runs the reg program as a child process and checks its exit code, its two output streams and
 * what it left in the registry. Tests prepare and inspect values through the registry library in
 * this process, while the child reaches the same stores through the environment it inherits.
 * start() launches a child whose output goes to files named by a tag, and finish() waits for it
 * and reads them back. reg() joins the two for one run at a time; the concurrency test calls them
 * separately so that its children overlap.
 */
#include "platform/registry/registry.h"
#include "platform/registry/temporary_stores.h"

#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

// POSIX leaves this declaration to the program. start() hands it to the child, so a setenv() made
// inside a test takes effect there too.
extern char** environ;

namespace reg_tool {
namespace {

namespace registry = platform::registry;

constexpr auto uninstall_key = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tindleway";
constexpr auto uninstall_name =
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tindleway";
constexpr auto not_found =
    "ERROR: The system was unable to find the specified registry key or value.\r\n";

struct RegRun {
    // Stays -1 when the child did not exit normally, for example when a signal killed it; a real
    // exit status is 0 to 255, so the two can't be confused.
    int exit_code = -1;
    std::string out, err;
};

class RegProgram : public registry::TemporaryStores {
protected:
    // Starts reg with standard input from the null device and its output sent to files.
    pid_t start(const std::vector<std::string>& arguments, const std::string& tag) {
        // posix_spawn takes non-const pointers but does not change the strings. The array only
        // borrows them, so `arguments` must outlive the spawn call.
        std::vector<char*> argv{const_cast<char*>(REG_PROGRAM)};
        for (const auto& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        // addopen copies the path, so the temporary string may end with this statement. O_TRUNC
        // matters because reg() reuses one tag: without it, a shorter output would keep the tail
        // of the previous run's.
        posix_spawn_file_actions_addopen(&actions, 1, (root_ / (tag + ".out")).c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, (root_ / (tag + ".err")).c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t child = -1;
        EXPECT_EQ(posix_spawn(&child, REG_PROGRAM, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        return child;
    }

    RegRun finish(pid_t child, const std::string& tag) {
        RegRun run;
        int status = 0;
        // Waiting comes before reading, since the output files are complete only once the child
        // has ended.
        if (waitpid(child, &status, 0) == child && WIFEXITED(status)) {
            run.exit_code = WEXITSTATUS(status);
        }
        run.out = contents(root_ / (tag + ".out"));
        run.err = contents(root_ / (tag + ".err"));
        return run;
    }

    RegRun reg(const std::vector<std::string>& arguments) {
        // One fixed tag is enough here because the run is finished, and its files read, before the
        // next can start.
        return finish(start(arguments, "r"), "r");
    }

    static std::string contents(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        // Stream buffer iterators keep blanks and CR LF as they are, which the exact comparisons
        // need. A file that can't be opened gives an empty string.
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(RegProgram, QueryPrintsATextValueByteForByte) {
    // Holds inner quotes, two-byte and three-byte UTF-8 characters and blanks. A hex escape runs
    // on through following hex digits: \xBC stops at 'r' and 'l' here, but a letter from a to f
    // after it would be swallowed unless the literal were split.
    const std::string folder =
        "\"/home/J\xC3\xBCrgen \"Q\" M\xC3\xBCller/Programs/Tindleway \xE2\x98\x85\"";
    ASSERT_TRUE(registry::set_key_value(registry::Hive::current_user, uninstall_key,
                                        "InstallLocation", registry::string_value(folder)));
    const auto run = reg({"query", "HKCU\\" + std::string(uninstall_key), "/v", "InstallLocation"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, "\r\n" + std::string(uninstall_name) +
                           "\r\n    InstallLocation    REG_SZ    " + folder + "\r\n\r\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(RegProgram, QueryOfAMissingKeyOrValueFailsWithWindowsMessage) {
    ASSERT_TRUE(registry::set_key_value(registry::Hive::current_user, uninstall_key,
                                        "DisplayVersion", registry::string_value("0.1.1")));
    // Three ways to miss: no such key, a key without that value, and a value that exists only
    // under the other hive.
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {"query", "HKCU\\Software\\Missing", "/v", "InstallLocation"},
             {"query", "HKCU\\" + std::string(uninstall_key), "/v", "InstallLocation"},
             {"query", "HKLM\\" + std::string(uninstall_key), "/v", "DisplayVersion"},
         }) {
        const auto run = reg(arguments);
        EXPECT_EQ(run.exit_code, 1) << arguments[1];
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, not_found);
    }
}

TEST_F(RegProgram, QueryOfTheRunKeyShowsTheDesktopsAutostartEntries) {
    std::filesystem::create_directories(autostart_dir_);
    // Only a desktop file is written, with no registry call, so the value found below has to come
    // from its Exec line. The temporary stream closes at the end of the statement, which puts the
    // text on disk before the child starts.
    std::ofstream(autostart_dir_ / "Tindleway.desktop")
        << "[Desktop Entry]\nType=Application\nName=Tindleway\nExec=\"/opt/tindle way/tindleway\" "
           "--minimized\n";
    auto shown = reg(
        {"query", "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", "/v", "tindleway"});
    EXPECT_EQ(shown.exit_code, 0);
    EXPECT_EQ(shown.out,
              "\r\nHKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\r\n"
              "    tindleway    REG_SZ    \"/opt/tindle way/tindleway\" --minimized\r\n\r\n");
}

TEST_F(RegProgram, QueryOfTheDefaultValue) {
    // The key exists without a default value, which counts as success with a placeholder line,
    // unlike a missing named value. It is created under the user's Software\Classes and queried
    // through HKCR.
    ASSERT_TRUE(registry::create_key(registry::Hive::current_user, "Software\\Classes\\tindleway"));
    auto unset = reg({"query", "HKCR\\tindleway", "/ve"});
    EXPECT_EQ(unset.exit_code, 0);
    EXPECT_EQ(unset.out,
              "\r\nHKEY_CLASSES_ROOT\\tindleway\r\n    (Default)    REG_SZ    (value not "
              "set)\r\n\r\n");

    ASSERT_TRUE(registry::set_key_value(registry::Hive::current_user,
                                        "Software\\Classes\\tindleway", "",
                                        registry::string_value("URL:Tindleway")));
    auto set = reg({"query", "HKEY_CLASSES_ROOT\\tindleway", "/ve"});
    EXPECT_EQ(set.exit_code, 0);
    EXPECT_EQ(
        set.out,
        "\r\nHKEY_CLASSES_ROOT\\tindleway\r\n    (Default)    REG_SZ    URL:Tindleway\r\n\r\n");
}

TEST_F(RegProgram, AddAndDeleteReportLikeWindowsTool) {
    const std::string key = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    auto added = reg({"add", key, "/v", "Tindleway", "/t", "REG_SZ", "/d",
                      "\"/opt/tindle way/tindleway\" --minimized", "/f"});
    EXPECT_EQ(added.exit_code, 0);
    EXPECT_EQ(added.out, "The operation completed successfully.\r\n");
    // Reading through the library checks the stored text itself, quotes included, independently of
    // how the tool prints it.
    EXPECT_EQ(registry::get_value(registry::Hive::current_user,
                                  "Software\\Microsoft\\Windows\\CurrentVersion\\Run", "Tindleway",
                                  registry::accept(registry::ValueType::sz)),
              registry::string_value("\"/opt/tindle way/tindleway\" --minimized"));

    auto number = reg({"add", "HKCU\\Software\\Valve\\Steam", "/v", "ActiveProcessPID", "/t",
                       "REG_DWORD", "/d", "0x10", "/f"});
    EXPECT_EQ(number.exit_code, 0);
    // The name is asked for in lower case and printed as asked, not as it was added. The data 0x10
    // is stored as 16 and shown in hex again.
    EXPECT_EQ(
        reg({"query", "HKCU\\Software\\Valve\\Steam", "/v", "activeprocesspid"}).out,
        "\r\nHKEY_CURRENT_USER\\Software\\Valve\\Steam\r\n    activeprocesspid    REG_DWORD    "
        "0x10\r\n\r\n");

    auto deleted = reg({"delete", key, "/v", "Tindleway", "/f"});
    EXPECT_EQ(deleted.exit_code, 0);
    EXPECT_EQ(deleted.out, "The operation completed successfully.\r\n");
    // The same deletion now fails, which shows that the first one really removed the value.
    auto again = reg({"delete", key, "/v", "Tindleway", "/f"});
    EXPECT_EQ(again.exit_code, 1);
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(again.err, not_found);

    auto bad = reg({"add", key, "/v", "n", "/t", "REG_DWORD", "/d", "ten", "/f"});
    EXPECT_EQ(bad.exit_code, 1);
    EXPECT_EQ(bad.err,
              "ERROR: Invalid syntax. Specify valid numeric value for '/d'.\r\nType \"REG ADD /?\" "
              "for usage.\r\n");
    // The rejected number must leave nothing behind, not even a value with empty or zero data.
    EXPECT_EQ(registry::get_value(registry::Hive::current_user,
                                  "Software\\Microsoft\\Windows\\CurrentVersion\\Run", "n")
                  .error(),
              registry::Error{registry::result_code::file_not_found});
}

TEST_F(RegProgram, WithoutForceAnOverwriteWaitsForAYes) {
    ASSERT_TRUE(registry::set_key_value(registry::Hive::current_user, "Software\\x", "v",
                                        registry::string_value("old")));
    // Standard input is the null device: no answer is no.
    auto refused = reg({"add", "HKCU\\Software\\x", "/v", "v", "/d", "new"});
    EXPECT_EQ(refused.exit_code, 0);
    // The prompt has no line end, so the cancellation message follows on the same line. Declining
    // still exits with 0, so only the text and the unchanged value tell it from success.
    EXPECT_EQ(refused.out,
              "Value v exists, overwrite(Yes/No)? The operation was canceled by the user.\r\n");
    EXPECT_EQ(registry::get_value(registry::Hive::current_user, "Software\\x", "v"),
              registry::string_value("old"));
    // The value w does not exist yet, so nothing is asked even without /f.
    EXPECT_EQ(reg({"add", "HKCU\\Software\\x", "/v", "w", "/d", "new"}).out,
              "The operation completed successfully.\r\n");
}

TEST_F(RegProgram, AStoreThatCannotBeWrittenIsAccessDenied) {
    // A regular file stands where a directory would be needed, so creating the store below it
    // fails even for root, whom permission bits would not stop.
    std::ofstream(root_ / "blocker") << "x";
    setenv("REGISTRY_USER_DIR", (root_ / "blocker" / "registry").c_str(), 1);
    auto run = reg({"add", "HKCU\\Software\\x", "/v", "v", "/d", "x", "/f"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "ERROR: Access is denied.\r\n");
}

TEST_F(RegProgram, RunsAtTheSameTimeLoseNoValue) {
    constexpr int runs = 12;
    std::vector<pid_t> children;
    for (int i = 0; i < runs; ++i) {
        // The children start before any is waited for, and they write different values to one key.
        // If two read the old state and then wrote it back in turn, the second would drop the
        // first one's value. Separate tags keep their output files apart.
        children.push_back(start({"add", "HKCU\\Software\\Race", "/v", "v" + std::to_string(i),
                                  "/t", "REG_DWORD", "/d", std::to_string(i), "/f"},
                                 std::to_string(i)));
    }
    for (int i = 0; i < runs; ++i) {
        const auto run = finish(children[i], std::to_string(i));
        EXPECT_EQ(run.exit_code, 0) << run.err;
    }
    // Checked only after the last child has ended; v0 to v11 must hold 0 to 11, so a lost or
    // mixed-up write shows.
    for (int i = 0; i < runs; ++i) {
        EXPECT_EQ(registry::get_value(registry::Hive::current_user, "Software\\Race",
                                      "v" + std::to_string(i)),
                  registry::dword_value(i));
    }
}

} // namespace
} // namespace reg_tool
