/*
 * Checks the setup commands with real registry values and program files, while functions of the
 * tests stand in for the system's address handler and the installer. The tests on SetupCommands
 * need the fixture for the uninstall entry and the default folder; the others run without one. The
 * installer test keeps its jobs in a queue, so it decides itself when a run starts and ends.
 */
#include "platform/registry/registry.h"
#include "setup/src/install_test_environment.h"
#include "setup/src/setup_commands.h"

#include <chrono>
#include <fstream>
#include <sys/stat.h>
#include <thread>

namespace tindleway::setup {
namespace {

namespace registry = platform::registry;
using platform::webview::Answer;
using platform::webview::Json;
using platform::webview::Responder;

constexpr std::string_view entry_path =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tindleway";

void store(std::string_view name, std::string_view text) {
    ASSERT_TRUE(registry::set_key_value(registry::Hive::current_user, entry_path, name,
                                        registry::string_value(std::string(text))));
}

void write_program(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the mode changes and before a test starts the program.
    std::ofstream(path) << text;
    chmod(path.c_str(), 0755);
}

using SetupCommands = InstallTestEnvironment;

TEST_F(SetupCommands, SetupInfoTellsWhatIsCarriedAndWhatIsInstalled) {
    EXPECT_EQ(to_json(setup_info()).dump(), R"({"version":"0.1.1","installed":null})");

    // The program in the default folder, but no entry to read its version from.
    write_program(default_folder() / "tindleway", "");
    EXPECT_EQ(to_json(setup_info()).dump(), R"({"version":"0.1.1","installed":""})");

    store("DisplayVersion", "0.1.0");
    EXPECT_EQ(to_json(setup_info()).dump(), R"({"version":"0.1.1","installed":"0.1.0"})");

    // The entry's folder decides, and it holds no program: not installed, whatever the version.
    store("InstallLocation", "\"" + (root_ / "elsewhere").string() + "\"");
    EXPECT_EQ(to_json(setup_info()).dump(), R"({"version":"0.1.1","installed":null})");
}

TEST(SetupPageAddress, IsOneOfTheThreeSitePages) {
    EXPECT_EQ(setup_page_address("help"), "https://tindleway.test/help");
    EXPECT_EQ(setup_page_address("privacy"), "https://tindleway.test/privacy");
    EXPECT_EQ(setup_page_address("terms"), "https://tindleway.test/terms");
    // Case, blanks and a leading slash all count, as the name is compared whole.
    for (std::string_view other : {"Help", " help", "help ", "", "/help", "faq"}) {
        EXPECT_EQ(setup_page_address(other), std::unexpected(std::string("unknown page"))) << other;
    }
}

TEST(OpenPage, HandsTheAddressToTheSystemAndReportsItsFailure) {
    std::vector<std::string> opened;
    const AddressOpener recording = [&](std::string_view address) {
        opened.emplace_back(address);
        return std::expected<void, std::string>{};
    };
    EXPECT_EQ(open_page("terms", recording), Answer(nullptr));
    EXPECT_EQ(open_page("Terms", recording), Answer(std::unexpected(std::string("unknown page"))));
    // Still one entry: the refused name "Terms" never reached the opener.
    EXPECT_EQ(opened, std::vector<std::string>{"https://tindleway.test/terms"});

    const AddressOpener failing = [](std::string_view) {
        return std::expected<void, std::string>(std::unexpected(std::string("no handler")));
    };
    EXPECT_EQ(open_page("help", failing), Answer(std::unexpected(std::string("no handler"))));
}

TEST_F(SetupCommands, TheInstalledProgramStartsInItsOwnFolder) {
    // No program has been written to the default folder yet, so the start itself fails with the
    // system's error 2.
    EXPECT_EQ(start_installed_program(),
              std::unexpected(std::string("No such file or directory (os error 2)")));

    const auto marker = root_ / "started";
    // The script writes its argument count and working folder to a side file and then renames that
    // to the marker. The marker thus appears with its line complete, and the wait below cannot end
    // on a half-written file.
    write_program(default_folder() / "tindleway",
                  "#!/bin/sh\necho \"$# $(pwd)\" > '" + marker.string() + ".part'\nmv '" +
                      marker.string() + ".part' '" + marker.string() + "'\n");
    ASSERT_TRUE(start_installed_program());
    // The start does not wait for the program, so the marker is polled for: 500 rounds of 10 ms,
    // about five seconds, before the test gives up.
    for (int i = 0; i < 500 && !std::filesystem::exists(marker); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::string line;
    std::getline(std::ifstream(marker), line);
    // The 0 is the script's argument count, and the rest is the folder it was started in.
    EXPECT_EQ(line, "0 " + default_folder().string());
}

// The installer run of the last test; each test sets what it answers.
std::expected<void, std::string> next_run;
int runs = 0;
std::expected<void, std::string> fake_installer(bool silent) {
    EXPECT_TRUE(silent);
    ++runs;
    return next_run;
}

TEST(InstallRuns, RunOneAtATimeAndAnswerWithTheInstallersResult) {
    std::vector<platform::webview::App::Task> queued;
    // Keeps the job without running it, so the first run is still in progress when the second call
    // comes.
    const BlockingSpawn keep = [&](platform::webview::App::Task job) {
        queued.push_back(std::move(job));
    };
    std::vector<Answer> answers;
    const auto responder = [&] { return Responder([&](Answer a) { answers.push_back(a); }); };

    InstallRuns installs(fake_installer);
    runs = 0;
    installs.install(keep, responder());
    installs.install(keep, responder());
    // The second call was refused before it reached spawn, so one job is queued and the refusal is
    // the sole answer so far.
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(answers, std::vector<Answer>{std::unexpected(std::string(install_running_text))});

    next_run = std::unexpected(std::string("the installer stopped with code 2"));
    // Running the job by hand ends the first run: it clears the flag and answers with the error
    // set above.
    queued[0]();
    EXPECT_EQ(answers.back(),
              Answer(std::unexpected(std::string("the installer stopped with code 2"))));

    // Once the run has ended, the next install runs again.
    next_run = {};
    installs.install(keep, responder());
    ASSERT_EQ(queued.size(), 2u);
    queued[1]();
    EXPECT_EQ(answers.back(), Answer(nullptr));
    // Three calls but two runs: the refused one never got to the installer.
    EXPECT_EQ(runs, 2);
}

} // namespace
} // namespace tindleway::setup
