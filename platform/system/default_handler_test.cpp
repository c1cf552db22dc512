/*
 * Checks launching end to end with a miniature desktop: a shell script registered as the default
 * program appends its argument to a file, and the tests read that file. The suite builds the
 * desktop once and points the XDG variables at it. Because the script runs in its own process, a
 * test that expects a launch has to wait for the record before comparing it.
 */
#include "platform/system/default_handler.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace platform::system {
namespace {

namespace fs = std::filesystem;

// A desktop holding one program, the default for a test scheme and for text files, which
// writes each address it is asked to open into a file.
class DefaultHandler : public ::testing::Test {
protected:
    // Done once for the suite and before any launch, because GLib reads the XDG folders on first
    // use and remembers them; changing the variables for each test would have no effect.
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/default-handler-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "data/applications");
        fs::create_directories(root_ / "config");
        fs::create_directories(root_ / "system");
        // Uses printf with "%s" so that percent signs and backslashes in the address are recorded
        // as they are.
        write(root_ / "record",
              "#!/bin/sh\nprintf '%s\\n' \"$1\" >> " + (root_ / "opened").string() + "\n");
        fs::permissions(root_ / "record", fs::perms::owner_all);
        // The MimeType line says what the program can open and %u is where the address goes;
        // mimeapps.list below makes it the default for the same two types.
        write(root_ / "data/applications/recorder.desktop",
              "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" +
                  (root_ / "record").string() +
                  " %u\nMimeType=x-scheme-handler/tlwtest;text/plain;\n");
        write(root_ / "config/mimeapps.list",
              "[Default Applications]\nx-scheme-handler/tlwtest=recorder.desktop\n"
              "text/plain=recorder.desktop\n");
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        // /usr/share stays in the list so that the system's MIME database can still identify a
        // .txt file as text/plain.
        setenv("XDG_DATA_DIRS", ("/usr/share:" + (root_ / "system").string()).c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (root_ / "system").c_str(), 1);
    }
    static void TearDownTestSuite() { fs::remove_all(root_); }
    // The script appends, and a leftover record would make wait_for_record return at once with an
    // earlier test's address.
    void SetUp() override { fs::remove(root_ / "opened"); }

    static void write(const fs::path& path, const std::string& text) {
        std::ofstream(path) << text;
    }
    // The recorder runs detached, so its file appears a little later.
    static std::string wait_for_record() {
        // After ten seconds without a record the result is an empty string, so the caller's
        // comparison fails and the test does not hang.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!fs::exists(root_ / "opened") && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // The shell creates the file before printf writes to it, so its existence does not yet
        // mean that the text is there.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream in(root_ / "opened");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static fs::path root_;
};

fs::path DefaultHandler::root_;

TEST_F(DefaultHandler, HandsAnAddressToTheDefaultProgramForItsScheme) {
    // The quotes, "&" and "$(id)" would change if a shell interpreted the address, and "%20" if it
    // were decoded; the record must match it exactly.
    const std::string link = "tlwtest://open?path=/a%20b&x='$(id)'";
    const auto opened = open_with_default_handler(link);
    ASSERT_TRUE(opened.has_value()) << opened.error();
    EXPECT_EQ(wait_for_record(), link + "\n");
}

TEST_F(DefaultHandler, HandsARelativePathOverAsAFileOfItsType) {
    write(root_ / "notes.txt", "text\n");
    const auto previous = fs::current_path();
    fs::current_path(root_);
    const auto opened = open_with_default_handler("notes.txt");
    // The working folder belongs to the whole process, so it is restored before the assertions,
    // which may leave the test early. The path was already made absolute during the call.
    fs::current_path(previous);
    ASSERT_TRUE(opened.has_value()) << opened.error();
    const auto record = wait_for_record();
    // The program may be given the file as a URI or as a plain path, and either is accepted.
    EXPECT_TRUE(record == "file://" + (root_ / "notes.txt").string() + "\n" ||
                record == (root_ / "notes.txt").string() + "\n")
        << record;
}

TEST_F(DefaultHandler, AnAddressNobodyHandlesIsAnErrorWithGlibsText) {
    const auto opened = open_with_default_handler("tlwnobody://x");
    ASSERT_FALSE(opened.has_value());
    EXPECT_FALSE(opened.error().empty());

    // Empty text is refused before GLib is asked; the last check shows that the recorder did not
    // run.
    const auto empty = open_with_default_handler("");
    ASSERT_FALSE(empty.has_value());
    EXPECT_FALSE(empty.error().empty());
    EXPECT_FALSE(fs::exists(root_ / "opened"));
}

} // namespace
} // namespace platform::system
