/*
 * Checks the path lookup against the test binary itself, the command-line check against one usable
 * and three refused paths, and the operating-system error texts against fixed wordings.
 */
#include "platform/system/os_error.h"
#include "platform/system/program_path.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace platform::system {
namespace {

TEST(ProgramPath, IsTheAbsolutePathOfThisTestProgram) {
    const auto path = current_program_path();
    ASSERT_TRUE(path.has_value()) << path.error();
    EXPECT_TRUE(path->is_absolute());
    // The test binary has to be built under this name, or the expectation fails.
    EXPECT_EQ(path->filename(), "platform_system_test");
    EXPECT_TRUE(std::filesystem::is_regular_file(*path));
}

TEST(ProgramPath, OnlyAPathACommandLineCanCarryIsUsableThere) {
    // The space passes: putting quotes around the path takes care of it, whereas a double quote
    // inside the path would end them early.
    EXPECT_EQ(program_path_for_command_line("/opt/a b/tindleway"), "/opt/a b/tindleway");
    const struct {
        std::string_view path;
        std::string_view says;
    } refused[] = {
        {"/opt/tindleway (deleted)", "deleted or replaced"},
        {"/opt/a\"b/tindleway", "cannot be written in a command line"},
        {"/opt/a\nb/tindleway", "cannot be written in a command line"},
    };
    for (const auto& c : refused) {
        const auto path = program_path_for_command_line(c.path);
        ASSERT_FALSE(path) << c.path;
        EXPECT_NE(path.error().find(c.says), std::string::npos) << path.error();
        // The error has to repeat the path, so that its reader knows which file was meant.
        EXPECT_NE(path.error().find(c.path), std::string::npos) << path.error();
    }
}

TEST(ProgramPath, ProgramFileNameHasNoSuffix) {
    EXPECT_EQ(program_file_name("tindleway"), "tindleway");
}

TEST(OsError, NamesTheMessageAndTheNumber) {
    EXPECT_EQ(os_error_text(ENOENT), "No such file or directory (os error 2)");
    EXPECT_EQ(os_error_text(EACCES), "Permission denied (os error 13)");
    // A number without a message of its own still gives a text that names it.
    EXPECT_EQ(os_error_text(99999), "Unknown error 99999 (os error 99999)");
}

} // namespace
} // namespace platform::system
