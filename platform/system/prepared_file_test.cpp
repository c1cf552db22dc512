/*
 * Writes through PreparedFile into a fresh folder and reads the result back, then tries the cases
 * in which write must fail.
 */
#include "platform/system/prepared_file.h"

#include <array>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace platform::system {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& file) {
    std::ifstream stream(file);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

TEST(PreparedFile, ReplacesTheFileWholeOrLeavesTheOldOne) {
    std::string pattern = (fs::temp_directory_path() / "prepared-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    const PreparedFile file(root / "crash.log");
    std::array<std::string_view, 3> pieces{"one ", "two\n", "three"};
    ASSERT_TRUE(file.write(pieces));
    EXPECT_EQ(read(root / "crash.log"), "one two\nthree");
    // The shorter text must leave no tail of the longer one behind.
    ASSERT_TRUE(file.write(std::span(pieces).first(1)));
    EXPECT_EQ(read(root / "crash.log"), "one ");
    // A single entry means that the temporary file is gone after the rename.
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 1);

    // A folder that is gone: nothing written, nothing left behind.
    const PreparedFile missing(root / "gone" / "crash.log");
    EXPECT_FALSE(missing.write(pieces));
    // A path longer than the fixed array and a default-made object both count as unusable, so
    // write refuses before opening anything.
    EXPECT_FALSE(PreparedFile(fs::path(std::string(PATH_MAX + 1, 'x'))).write(pieces));
    EXPECT_FALSE(PreparedFile().write(pieces));
    fs::remove_all(root);
}

} // namespace
} // namespace platform::system
