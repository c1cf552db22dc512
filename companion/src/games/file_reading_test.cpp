/*
 * Checks the readers against real files: sizes around the limit, invalid UTF-8, links, a pipe,
 * folders and a device. The fixture's write and make_folder return the path of what they make, so
 * they can stand inside the call under test.
 */
#include "companion/src/games/file_reading.h"
#include "companion/src/games/test_fixture.h"

#include <sys/stat.h>

namespace tindleway::games {
namespace {

using FileReading = ScratchMachine;

TEST_F(FileReading, ReadsWholeUtf8FilesUpToTheLimit) {
    EXPECT_EQ(read_small_text(write("empty", "")), "");
    EXPECT_EQ(read_small_text(write("text", "h\u00E9llo\n")), "h\u00E9llo\n");
    const std::string at_limit(small_text_limit, 'a');
    EXPECT_EQ(read_small_text(write("at-limit", at_limit)), at_limit);
    // One byte over the limit gives nothing, rather than a shortened text.
    EXPECT_EQ(read_small_text(write("over-limit", at_limit + "a")), std::nullopt);
}

TEST_F(FileReading, RefusesWhatIsNoReadableUtf8File) {
    EXPECT_EQ(read_small_text(path("missing")), std::nullopt);
    EXPECT_EQ(read_small_text(make_folder("folder")), std::nullopt);
    EXPECT_EQ(read_small_text(write("latin1", "caf\xE9")), std::nullopt);
    // The first two bytes of a three-byte character, cut off by the end of the text.
    EXPECT_EQ(read_small_text(write("truncated", "ok \xE2\x82")), std::nullopt);
    // A device that never reaches an end; it is refused because it is no regular file.
    EXPECT_EQ(read_small_text("/dev/zero"), std::nullopt);
}

TEST_F(FileReading, FollowsLinksButNotLoops) {
    const std::string target = write("target", "linked");
    std::filesystem::create_symlink(target, path("link"));
    EXPECT_EQ(read_small_text(path("link")), "linked");
    EXPECT_TRUE(is_existing_file(path("link")));

    // Each link names the other, so following either one fails.
    std::filesystem::create_symlink(path("loop-b"), path("loop-a"));
    std::filesystem::create_symlink(path("loop-a"), path("loop-b"));
    EXPECT_EQ(read_small_text(path("loop-a")), std::nullopt);
    EXPECT_FALSE(is_existing_file(path("loop-a")));
}

TEST_F(FileReading, APathWithANulNamesNothing) {
    const std::string file = write("file", "text");
    // The length is given because the literal would otherwise end at its NUL. Cut there, the path
    // would name the existing file.
    const std::string with_nul = file + std::string("\0tail", 5);
    EXPECT_FALSE(is_valid_path(with_nul));
    EXPECT_FALSE(is_existing_file(with_nul));
    EXPECT_EQ(read_small_text(with_nul), std::nullopt);
    EXPECT_TRUE(is_valid_path(file));
}

TEST_F(FileReading, DoesNotWaitOnAPipeWithoutWriter) {
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    // A blocking open for reading would wait here until some process opened the pipe for writing.
    EXPECT_EQ(read_small_text(path("pipe")), std::nullopt);
}

TEST_F(FileReading, ExistingFileMeansAnythingButAFolder) {
    EXPECT_TRUE(is_existing_file(write("file", "x")));
    EXPECT_FALSE(is_existing_file(make_folder("folder")));
    EXPECT_FALSE(is_existing_file(path("missing")));
}

TEST_F(FileReading, BoundedReadKeepsAnyBytes) {
    const std::string bytes("\0\xFF\x01", 3);
    EXPECT_EQ(read_bounded_file(write("bytes", bytes), 3), bytes);
    EXPECT_EQ(read_bounded_file(write("long", "abcd"), 3), std::nullopt);
}

} // namespace
} // namespace tindleway::games
