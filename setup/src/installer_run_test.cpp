#include "setup/src/install_test_environment.h"
#include "setup/src/installer_command_line.h"
#include "setup/src/installer_run.h"

#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace tindleway::setup {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::span<const std::uint8_t> bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string read(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(InstallerCommandLine, TheFolderStandsLastAndUnquotedInBothModes) {
    const fs::path folder = "/home/a b/.local/share/Programs/Tindleway";
    EXPECT_EQ(installer_arguments(true, folder),
              (std::vector<std::string>{"/S", "/D=/home/a b/.local/share/Programs/Tindleway"}));
    EXPECT_EQ(installer_arguments(false, folder),
              (std::vector<std::string>{"/D=/home/a b/.local/share/Programs/Tindleway"}));
    EXPECT_EQ(installer_arguments(true, "Programs/Tindleway"),
              (std::vector<std::string>{"/S", "/D=Programs/Tindleway"}));
    EXPECT_EQ(temporary_installer_name("0.1.1", 4242), "tindleway-install-0.1.1-4242");
}

class InstallerRun : public InstallTestEnvironment {
protected:
    void SetUp() override {
        InstallTestEnvironment::SetUp();
        // The fake installers reach the registry through a link named "reg" to this program.
        fs::create_symlink(fs::read_symlink("/proc/self/exe"), root_ / "reg");
        setenv("FAKE_REG", (root_ / "reg").c_str(), 1);
        setenv("FAKE_LOG", (root_ / "log").c_str(), 1);
    }

    fs::path temporary_file() const {
        return root_ / "tmp" / ("tmp-" + std::to_string(geteuid())) /
               temporary_installer_name("0.1.1", getpid());
    }
};

TEST_F(InstallerRun, SilentRunsGiveTheResultTextsAndAlwaysDeleteTheFile) {
    const std::string make_program = "mkdir -p \"${2#/D=}\" && touch \"${2#/D=}/tindleway\"";
    struct Case {
        const char* what;
        std::string package;
        std::expected<void, std::string> expected;
    };
    const Case cases[] = {
        {"success", "#!/bin/sh\n" + make_program + "\n", {}},
        {"a failure code", "#!/bin/sh\nexit 2\n",
         std::unexpected("the installer stopped with code 2")},
        {"killed by a signal: 128 + its number", "#!/bin/sh\nkill -KILL $$\n",
         std::unexpected("the installer stopped with code 137")},
        {"code 0 without the program", "#!/bin/sh\nexit 0\n",
         std::unexpected("Tindleway isn't where it should be after installing")},
        {"not a program",
         "\x7f"
         "ELF garbage",
         std::unexpected("couldn't start the installer: Exec format error (os error 8)")},
    };
    for (const auto& c : cases) {
        fs::remove_all(default_folder());
        EXPECT_EQ(run_installer_package(bytes(c.package), true), c.expected) << c.what;
        EXPECT_FALSE(fs::exists(temporary_file())) << c.what;
    }
}

TEST_F(InstallerRun, TheInstallerGetsSilentModeAndTheFolderAndRunsFromAPrivateFile) {
    const std::string package =
        "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$FAKE_LOG\"\n"
        "stat -c %a \"$0\" >> \"$FAKE_LOG\"; stat -c %a \"$(dirname \"$0\")\" >> \"$FAKE_LOG\"\n"
        "mkdir -p \"${2#/D=}\" && touch \"${2#/D=}/tindleway\"\n";
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(run_installer_package(bytes(package), true),
                  (std::expected<void, std::string>{}));
        EXPECT_EQ(read(root_ / "log"), "2\n/S\n/D=" + default_folder().string() + "\n700\n700\n");
        EXPECT_FALSE(fs::exists(temporary_file()));
    }
}

TEST_F(InstallerRun, TheCheckLooksInTheFolderThatTheInstallerHasJustRegistered) {
    const fs::path elsewhere = root_ / "else where";
    const std::string package =
        "#!/bin/sh\nmkdir -p \"$NEW\" && touch \"$NEW/tindleway\" && \"$FAKE_REG\" add "
        "'HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tindleway' /v "
        "InstallLocation /d \"\\\"$NEW\\\"\" /f >/dev/null\n";
    setenv("NEW", elsewhere.c_str(), 1);
    EXPECT_EQ(run_installer_package(bytes(package), true), (std::expected<void, std::string>{}));
    EXPECT_FALSE(fs::exists(default_folder()));
    // The next run is given the registered folder.
    const std::string logging = "#!/bin/sh\nprintf '%s' \"$2\" > \"$FAKE_LOG\"\n";
    EXPECT_EQ(run_installer_package(bytes(logging), true), (std::expected<void, std::string>{}));
    EXPECT_EQ(read(root_ / "log"), "/D=" + elsewhere.string());
}

TEST_F(InstallerRun, TheWizardRunsOnWithoutWaitingAndKeepsItsFile) {
    const std::string package = "#!/bin/sh\nsleep 0.5\nprintf '%s|' \"$@\" > \"$FAKE_LOG\"\n";
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(run_installer_package(bytes(package), false), (std::expected<void, std::string>{}));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 400ms);
    EXPECT_TRUE(fs::exists(temporary_file()));
    for (int i = 0; i < 100 && read(root_ / "log").empty(); ++i) {
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(read(root_ / "log"), "/D=" + default_folder().string() + "|");

    EXPECT_EQ(run_installer_package(bytes("not a program"), false),
              std::unexpected(std::string("Exec format error (os error 8)")));
}

TEST_F(InstallerRun, AFileThatCannotBeWrittenIsReportedAndNothingRuns) {
    // A link where the file goes is not followed, so its target stays untouched.
    fs::create_directories(temporary_file().parent_path());
    fs::create_symlink(root_ / "target", temporary_file());
    EXPECT_EQ(
        run_installer_package(bytes("#!/bin/sh\ntouch \"$FAKE_LOG\"\n"), true),
        std::unexpected(std::string(
            "couldn't write the installer: Too many levels of symbolic links (os error 40)")));
    EXPECT_FALSE(fs::exists(root_ / "target"));
    EXPECT_FALSE(fs::exists(root_ / "log"));
    fs::remove(temporary_file());

    fs::create_directory(temporary_file());
    EXPECT_EQ(
        run_installer_package(bytes("#!/bin/sh\n"), true),
        std::unexpected(std::string("couldn't write the installer: Is a directory (os error 21)")));
}

} // namespace
} // namespace tindleway::setup
