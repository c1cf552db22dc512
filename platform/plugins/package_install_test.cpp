/*
 * Checks the installer command line, the private program file and the handover to a started
 * package. The fixture redirects TMPDIR to a fresh folder, so the tests can look at exactly what
 * was written and remove it afterwards. Because a successful run_package_and_exit ends its
 * process, that case runs as a death test, while the failing case can be called directly.
 */
#include "platform/plugins/package_install.h"
#include "platform/plugins/self_updater.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace platform::plugins {
namespace {

std::string read_text(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

/// Points TMPDIR (and so the private temporary folder) at a fresh folder for one test.
class PackageInstall : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the template has to be a writable array
        // and not a string literal.
        char folder_template[] = "/tmp/package-install-XXXXXX";
        folder_ = mkdtemp(folder_template);
        setenv("TMPDIR", folder_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("TMPDIR");
        std::filesystem::remove_all(folder_);
    }
    std::filesystem::path folder_;
};

TEST(PassiveInstallArguments, AreProgressRestartAndTheFolderLast) {
    EXPECT_EQ(passive_install_arguments("/home/a b/.local/share/Programs/App"),
              (std::vector<std::string>{"/P", "/R", "/D=/home/a b/.local/share/Programs/App"}));
}

TEST_F(PackageInstall, WritesANewOwnerOnlyProgramEachTime) {
    const std::vector<std::uint8_t> bytes = {'#', '!', 'x'};
    // The same bytes are written twice, so two different paths show that a write does not reuse
    // the earlier file.
    const auto first = write_private_program(bytes).value();
    const auto second = write_private_program(bytes).value();
    EXPECT_NE(first, second);
    EXPECT_EQ(first.parent_path(), folder_ / ("tmp-" + std::to_string(geteuid())));
    struct stat status {};
    // lstat does not follow a link, so the regular-file check below would fail if the path were
    // one.
    ASSERT_EQ(lstat(first.c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    // The mask keeps the set-user, set-group and sticky bits as well, so the comparison demands
    // 0700 and nothing besides.
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    EXPECT_EQ(read_text(first), "#!x");
}

TEST_F(PackageInstall, RunsThePackageWithItsArgumentsAndEndsWithZero) {
    const auto package_path = std::string(UPDATE_KEY_FOLDER) + "/../update-package/";
    const auto text = read_text(package_path + "record-arguments.run");
    const std::vector<std::uint8_t> package(text.begin(), text.end());
    const auto recorded = folder_ / "arguments.txt";
    setenv("UPDATE_ARGUMENTS_FILE", recorded.c_str(), 1);
    // EXPECT_EXIT runs the call in a child process and checks its exit code there. The variable
    // set above is in place before that, so the child inherits it.
    EXPECT_EXIT(run_package_and_exit(package, {"/P", "/R", "/D=/opt/a b"}),
                ::testing::ExitedWithCode(0), "");
    unsetenv("UPDATE_ARGUMENTS_FILE");
    // The started package outlives the process that launched it, so the file may appear after the
    // death test is over. The wait is at most 100 times 50 ms, which is 5 seconds.
    for (int i = 0; i < 100 && !std::filesystem::exists(recorded); ++i)
        usleep(50'000);
    const auto lines = read_text(recorded);
    const auto private_folder = folder_ / ("tmp-" + std::to_string(geteuid()));
    // The first recorded line is the path the package was run from, whose random part differs from
    // run to run, so only the text around it is compared.
    EXPECT_TRUE(lines.starts_with(private_folder.string() + "/update-")) << lines;
    EXPECT_TRUE(lines.ends_with(".run\n/P\n/R\n/D=/opt/a b\n")) << lines;
}

TEST_F(PackageInstall, ReportsAPackageThatCannotStart) {
    // These four bytes are neither a script nor an executable image, so the file is written
    // normally and the start itself fails.
    const std::vector<std::uint8_t> not_a_program = {0, 1, 2, 3};
    const auto error = run_package_and_exit(not_a_program, {});
    EXPECT_TRUE(error.starts_with("cannot start ")) << error;
    // Nothing is left behind in the temporary folder.
    EXPECT_TRUE(std::filesystem::is_empty(folder_ / ("tmp-" + std::to_string(geteuid()))));
}

} // namespace
} // namespace platform::plugins
