/*
 * Runs the atomic replacement against real files in a throwaway folder. One test follows
 * successful writes of different sizes, the other makes the write fail at different steps. Both
 * end by counting the folder's entries, which exposes a temporary file left behind.
 */
#include "platform/system/atomic_file.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace platform::system {
namespace {

namespace fs = std::filesystem;

class AtomicFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name into this array, so it cannot be a string literal.
        char pattern[] = "/tmp/atomic-file-XXXXXX";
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
    // Counts direct entries, names with a leading dot included, so the hidden temporary files show
    // up.
    std::size_t entries() {
        return std::distance(fs::directory_iterator(root_), fs::directory_iterator());
    }
    fs::path root_;
};

TEST_F(AtomicFile, WritesAndReplacesWholeLeavingNothingBeside) {
    const auto file = root_ / "state.json";
    ASSERT_TRUE(write_file_atomically(file, "first").has_value());
    EXPECT_EQ(read(file), "first");
    // Going from 5 bytes to 3 MiB and then to none shows that no tail of older contents survives.
    const std::string big(3 * 1024 * 1024, 'x');
    ASSERT_TRUE(write_file_atomically(file, big).has_value());
    EXPECT_EQ(read(file), big);
    ASSERT_TRUE(write_file_atomically(file, "").has_value());
    EXPECT_EQ(read(file), "");
    EXPECT_EQ(entries(), 1u);
    struct stat status {};
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(AtomicFile, AFailureSaysWhyAndLeavesTheOldFileAndNoTemporary) {
    fs::create_directory(root_ / "taken");
    // A file cannot be renamed over a folder, so "taken" fails at the last step, with the
    // temporary already written. The other two targets fail earlier, when the temporary is
    // created: "plain" is not a folder and "none" does not exist.
    std::ofstream(root_ / "taken/keep") << "kept";
    std::ofstream(root_ / "plain") << "plain";

    for (const auto& target : {root_ / "taken", root_ / "plain/child", root_ / "none/file"}) {
        const auto result = write_file_atomically(target, "new");
        ASSERT_FALSE(result.has_value()) << target;
        EXPECT_NE(result.error().find(target.string()), std::string::npos) << result.error();
        EXPECT_NE(result.error().find("(os error"), std::string::npos) << result.error();
    }
    EXPECT_EQ(read(root_ / "taken/keep"), "kept");
    EXPECT_EQ(read(root_ / "plain"), "plain");
    // The temporary for "taken" is made directly in root_, so a leftover would make this three.
    EXPECT_EQ(entries(), 2u);
}

} // namespace
} // namespace platform::system
