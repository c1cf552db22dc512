/*
 * Checks the window-state format, the store and the file path. The format tests work on strings
 * alone, covering the round trip, the exact text and input to be refused. The store tests use a
 * real file in a temporary folder and open a new store on the same path to stand for the next run
 * of the program. The path test sets an environment variable to fix where the roaming folder lies.
 */
#include "platform/plugins/window_state.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace platform::plugins {
namespace {

namespace fs = std::filesystem;

// Both samples are filled by position: width, height, x, y, maximized, decorated, fullscreen. They
// differ in every field but the last, so a mix-up between windows shows.
const WindowGeometry main_window{1440, 880, 240, 100, false, false, false};
const WindowGeometry chat_window{420, 720, -1200, 0, true, true, false};

// The "edge" record sits on the limits themselves, 32767 and 1 for size and -32768 and 32767 for
// position, so a check that wrongly excluded an end of the range would drop it.
TEST(WindowStateFormat, RecordsComeBackAsTheyWereWritten) {
    const WindowStates states = {
        {"main", main_window},
        {"chat", chat_window},
        {"edge", {32767, 1, -32768, 32767, false, true, true}},
    };
    EXPECT_EQ(parse_window_states(serialize_window_states(states)), states);
    // An empty map must come out as an empty object, since a null document would be refused on
    // reading.
    EXPECT_EQ(parse_window_states(serialize_window_states({})), WindowStates{});
}

TEST(WindowStateFormat, TheFileIsPlainJsonWithFixedMemberNames) {
    // Compares the whole text, so renaming a member, reordering the fields or changing the
    // indentation fails here. A renamed member matters most: records in existing files would then
    // lack a required value and be dropped.
    EXPECT_EQ(serialize_window_states({{"main", main_window}}), "{\n"
                                                                "  \"main\": {\n"
                                                                "    \"width\": 1440,\n"
                                                                "    \"height\": 880,\n"
                                                                "    \"x\": 240,\n"
                                                                "    \"y\": 100,\n"
                                                                "    \"maximized\": false,\n"
                                                                "    \"decorated\": false,\n"
                                                                "    \"fullscreen\": false\n"
                                                                "  }\n"
                                                                "}\n");
}

TEST(WindowStateFormat, UnsoundRecordsAreLeftOutAndTheRestKept) {
    const std::string good =
        R"("main": {"width": 1440, "height": 880, "x": 240, "y": 100,
                    "maximized": false, "decorated": false, "fullscreen": false})";
    // Each entry breaks one rule: a string, a fraction, zero and a negative as width, an integer
    // beyond 64 bits, the largest unsigned 64-bit integer, a position below -32768, a number in
    // place of a flag, a missing member, an array, null, an empty label, and a label of 300 bytes
    // where 256 is the limit.
    const std::string bad_records[] = {
        R"("w": {"width": "1440", "height": 880, "x": 0, "y": 0, "maximized": false, "decorated": true, "fullscreen": false})",
        R"("w": {"width": 1440.5, "height": 880, "x": 0, "y": 0, "maximized": false, "decorated": true, "fullscreen": false})",
        R"("w": {"width": 0, "height": 880, "x": 0, "y": 0, "maximized": false, "decorated": true, "fullscreen": false})",
        R"("w": {"width": -5, "height": 880, "x": 0, "y": 0, "maximized": false, "decorated": true, "fullscreen": false})",
        R"("w": {"width": 100000000000000000000, "height": 880, "x": 0, "y": 0, "maximized": false, "decorated": true, "fullscreen": false})",
        R"("w": {"width": 18446744073709551615, "height": 880, "x": 0, "y": 0, "maximized": false, "decorated": true, "fullscreen": false})",
        R"("w": {"width": 100, "height": 880, "x": -40000, "y": 0, "maximized": false, "decorated": true, "fullscreen": false})",
        R"("w": {"width": 100, "height": 880, "x": 0, "y": 0, "maximized": 1, "decorated": true, "fullscreen": false})",
        R"("w": {"width": 100, "height": 880, "x": 0, "y": 0, "decorated": true, "fullscreen": false})",
        R"("w": [100, 880, 0, 0, false, true, false])",
        R"("w": null)",
        R"("": {"width": 100, "height": 880, "x": 0, "y": 0, "maximized": false, "decorated": true, "fullscreen": false})",
        "\"" + std::string(300, 'l') +
            R"(": {"width": 100, "height": 880, "x": 0, "y": 0, "maximized": false, "decorated": true, "fullscreen": false})",
    };
    for (const auto& bad : bad_records) {
        // The bad record comes first, so parsing has to carry on past it to reach the good one.
        const auto states = parse_window_states("{" + bad + ", " + good + "}");
        // Must be an assertion that stops the test, because the next line dereferences the result.
        ASSERT_TRUE(states.has_value()) << bad;
        EXPECT_EQ(*states, (WindowStates{{"main", main_window}})) << bad;
    }
}

TEST(WindowStateFormat, TextThatIsNotARecordMapIsRefused) {
    // The list and the number are valid JSON but not objects. The 200000 nested brackets check
    // that deep nesting ends in an error rather than an exhausted stack, and the last case has
    // bytes that are not valid UTF-8 inside a string.
    const std::string cases[] = {
        "",
        "not json",
        "[]",
        "42",
        "{\"main\": ",
        std::string(200000, '[') + std::string(200000, ']'),
        "{\"a\": \"\xff\xfe\"}",
    };
    for (const auto& text : cases) {
        // Only the first 20 characters are printed, which keeps a failure of the 400000-character
        // case legible.
        EXPECT_FALSE(parse_window_states(text).has_value()) << text.substr(0, 20);
    }
}

// Gives each test its own temporary root. The application folder below it is not created during
// set-up, so a test that writes nothing first starts with both file and folder missing.
class WindowStateStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An array rather than a pointer to a literal, because mkdtemp writes the generated name
        // over the six X characters.
        char pattern[] = "/tmp/window-state-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        file_ = root_ / "com.example.app" / window_state_file_name;
    }
    void TearDown() override { fs::remove_all(root_); }

    // Every call reads the file anew, so a test plays a later run by calling it again after a
    // save. "toasts" is the one untracked label.
    WindowStateStore open_store() { return WindowStateStore(file_, {"toasts"}); }
    void write_file(const std::string& text) {
        fs::create_directories(file_.parent_path());
        // The temporary stream is closed at the end of this statement, so the text is in the file
        // before a store opens it.
        std::ofstream(file_) << text;
    }
    std::string file_text() {
        std::ifstream in(file_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path root_;
    fs::path file_;
};

// Three stores on one path play three runs. The second changes only "main", and the third must see
// that change together with the "chat" record from the first.
TEST_F(WindowStateStoreTest, WhatIsSavedComesBackNextRunWithWindowsNotOpenedKept) {
    {
        auto first_run = open_store();
        EXPECT_EQ(first_run.load_problem(), std::nullopt);
        EXPECT_EQ(first_run.saved("main"), std::nullopt);
        first_run.record("main", main_window);
        first_run.record("chat", chat_window);
        ASSERT_TRUE(first_run.save().has_value());
    }
    {
        auto second_run = open_store();
        EXPECT_EQ(second_run.saved("main"), main_window);
        auto moved = main_window;
        moved.x = 10;
        moved.maximized = true;
        second_run.record("main", moved);
        ASSERT_TRUE(second_run.save().has_value());
    }
    auto third_run = open_store();
    EXPECT_EQ(third_run.saved("main")->x, 10);
    EXPECT_EQ(third_run.saved("chat"), chat_window) << "chat was not open in the second run";
    // One entry in the folder means the atomic write left no temporary file beside the result. The
    // empty braces give the end iterator.
    EXPECT_EQ(std::distance(fs::directory_iterator(file_.parent_path()), {}), 1);
}

TEST_F(WindowStateStoreTest, UntrackedWindowsAreNeverSavedOrRestored) {
    // The file is given a "toasts" record in advance, so the test can tell hiding a record from
    // having none.
    write_file(serialize_window_states({{"toasts", main_window}, {"main", main_window}}));
    auto store = open_store();
    EXPECT_FALSE(store.is_tracked("toasts"));
    EXPECT_TRUE(store.is_tracked("chat"));
    EXPECT_EQ(store.saved("toasts"), std::nullopt);
    store.record("toasts", chat_window);
    ASSERT_TRUE(store.save().has_value());
    // The record loaded from the file survives the save unchanged: main_window, not the
    // chat_window passed to `record`.
    EXPECT_EQ(parse_window_states(file_text())->at("toasts"), main_window);
}

// The first text is cut off in the middle of a number. The second is 2 MiB of spaces before {},
// which is valid JSON, so the size limit alone can refuse it.
TEST_F(WindowStateStoreTest, ADamagedOrOversizedFileIsIgnoredAndReplacedOnSave) {
    for (const std::string& text :
         {std::string("{\"main\": {\"width\": 14"), std::string(2 * 1024 * 1024, ' ') + "{}"}) {
        write_file(text);
        auto store = open_store();
        ASSERT_TRUE(store.load_problem().has_value());
        EXPECT_NE(store.load_problem()->find(file_.string()), std::string::npos);
        EXPECT_EQ(store.saved("main"), std::nullopt);
        store.record("main", main_window);
        ASSERT_TRUE(store.save().has_value());
        EXPECT_EQ(parse_window_states(file_text()), (WindowStates{{"main", main_window}}));
    }
}

TEST_F(WindowStateStoreTest, AFileThatCannotBeReadIsIgnoredAndLeftInPlace) {
    fs::create_directories(file_.parent_path());
    // No process has the FIFO open for writing, so a blocking open for reading would hang the test
    // here.
    ASSERT_EQ(mkfifo(file_.c_str(), 0600), 0);
    {
        auto store = open_store();
        ASSERT_TRUE(store.load_problem().has_value()) << "a FIFO must not block the start";
        store.record("main", main_window);
        const auto saved = store.save();
        ASSERT_FALSE(saved.has_value());
        EXPECT_NE(saved.error().find(file_.string()), std::string::npos);
        EXPECT_TRUE(fs::is_fifo(file_));
    }
    // The name has to be free before a directory can take it. The second half repeats the check
    // with something that opens without trouble but is not a regular file.
    fs::remove(file_);
    fs::create_directory(file_);
    auto store = open_store();
    EXPECT_TRUE(store.load_problem().has_value());
    EXPECT_FALSE(store.save().has_value());
    EXPECT_TRUE(fs::is_directory(file_));
}

TEST_F(WindowStateStoreTest, ASaveThatCannotCreateItsFolderSaysWhy) {
    write_file(serialize_window_states({{"main", main_window}}));
    auto store = open_store();
    store.record("main", chat_window);
    // Done after the store has read the file successfully, so the save is not stopped by the
    // unreadable check and gets as far as creating the folder, where a plain file now has the
    // name.
    fs::remove_all(file_.parent_path());
    std::ofstream(file_.parent_path()) << "a file where the folder was";
    const auto saved = store.save();
    ASSERT_FALSE(saved.has_value());
    EXPECT_NE(saved.error().find("(os error"), std::string::npos) << saved.error();
}

TEST(WindowStatePath, LiesInTheRoamingFolderUnderTheIdentifier) {
    setenv("XDG_CONFIG_HOME", "/home/someone/.config", 1);
    EXPECT_EQ(window_state_path("com.tindleway.app"),
              fs::path("/home/someone/.config/com.tindleway.app/.window-state.json"));
    for (const char* identifier : {"", ".", "..", "a/b"}) {
        EXPECT_FALSE(window_state_path(identifier).has_value()) << identifier;
    }
    // The environment belongs to the whole process, so the variable is removed before other tests
    // run.
    unsetenv("XDG_CONFIG_HOME");
}

} // namespace
} // namespace platform::plugins
