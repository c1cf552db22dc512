/*
 * Checks the installer's command-line parsing, its desktop entry text and its file replacement
 * against the real file system, GIO and liblzma. The parsing test is a table of argument lists
 * with expected results, followed by lists that must be refused. The desktop entry test writes
 * programs under awkward paths and lets GIO read the generated text back. The `InstalledFile`
 * tests share a fixture that makes a fresh temporary folder for each test, packs payloads with xz
 * and reads files back, so a test can compare both the target's bytes and the number of files left
 * beside it.
 */
#include "tools/installer/desktop_entry.h"
#include "tools/installer/install_options.h"
#include "tools/installer/installed_file.h"

#include <fcntl.h>
#include <fstream>
#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>
#include <lzma.h>
#include <sstream>
#include <unistd.h>

namespace installer {
namespace {

namespace fs = std::filesystem;

// Builds an expected result; without a `folder` the field stays absent, which the comparison tells
// apart from a folder given as text.
InstallOptions options(Mode mode, bool start = false, std::optional<std::string> folder = {}) {
    return {mode, start, std::move(folder)};
}

TEST(InstallOptions, TheFolderTakesTheRestOfTheCommandLine) {
    using Arguments = std::vector<std::string_view>;
    struct Case {
        Arguments arguments;
        InstallOptions expected;
    };
    // Everything after "/D=" belongs to the folder, even what looks like a switch: "/D=/home/a",
    // "b", "/S" gives "/home/a b /S", and the mode comes from the "/S" before it. Quotes are kept
    // as characters. "/D=" as the last argument gives no folder, while "/D=" followed by "x" gives
    // " x", with the joining blank in front.
    const Case cases[] = {
        {{}, options(Mode::wizard)},
        {{"/S"}, options(Mode::silent)},
        {{"/P", "/R"}, options(Mode::passive, true)},
        {{"/S", "/D=/home/a b/Programs/Tindleway"},
         options(Mode::silent, false, "/home/a b/Programs/Tindleway")},
        // Split by a shell, a folder with blanks comes back joined with single blanks.
        {{"/S", "/D=/home/a", "b", "/S"}, options(Mode::silent, false, "/home/a b /S")},
        {{"/D=\"/quoted\""}, options(Mode::wizard, false, "\"/quoted\"")},
        {{"/P", "/D="}, options(Mode::passive)},
        {{"/D=", "x"}, options(Mode::wizard, false, " x")},
    };
    for (const auto& c : cases) {
        const auto parsed = parse_install_options(c.arguments);
        // ASSERT rather than EXPECT, because the next line dereferences `parsed`, which is
        // undefined when it holds an error. The streamed `error()` is evaluated only if the
        // assertion fails.
        ASSERT_TRUE(parsed.has_value()) << parsed.error();
        EXPECT_EQ(*parsed, c.expected);
    }
    // Switches are case-sensitive, two modes exclude each other, and a bare word is no folder
    // without "/D=". Each refusal must carry the usage hint, recognised by its "/D=<folder>" part.
    for (const Arguments& wrong :
         {Arguments{"/s"}, Arguments{"/S", "/P"}, Arguments{"--silent"}, Arguments{"folder"}}) {
        const auto parsed = parse_install_options(wrong);
        ASSERT_FALSE(parsed.has_value());
        EXPECT_NE(parsed.error().find("/D=<folder>"), std::string::npos) << parsed.error();
    }
    // Comparing the result with a bool succeeds only if it holds a value, so a parse error fails
    // these two checks as well.
    EXPECT_EQ(parse_uninstall_silent(std::vector<std::string_view>{}), false);
    EXPECT_EQ(parse_uninstall_silent(std::vector<std::string_view>{"/S"}), true);
    EXPECT_FALSE(parse_uninstall_silent(std::vector<std::string_view>{"/X"}).has_value());
}

TEST(DesktopEntry, TheDesktopReadsBackTheProgramPathWhateverItHolds) {
    // `mkdtemp` overwrites the X's in place, so the pattern has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/installer-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path root = pattern;
    // The desktop accepts an entry only when its program exists.
    const fs::path programs[] = {
        root / "Programs/Tindleway/tindleway",
        root / "a b/Pro grams/tindleway",
        root / "$HOME/`x`/\"q\"/back\\slash/tindleway",
        root / "semi;colon/it's/tab\there/tindleway",
    };
    for (const auto& program : programs) {
        fs::create_directories(program.parent_path());
        std::ofstream(program) << "#!/bin/sh\n";
        // GIO looks for an executable file, so existing is not enough: without the execute
        // permission it would refuse the entry.
        fs::permissions(program, fs::perms::owner_all);
        // The path must survive two layers of escaping: the key file's own string escapes, undone
        // when GIO reads Exec, and the shell-like quoting, undone by `g_shell_parse_argv`. A
        // backslash, for example, is special in both.
        const std::string text = desktop_entry_text(program);
        GKeyFile* file = g_key_file_new();
        ASSERT_TRUE(
            g_key_file_load_from_data(file, text.data(), text.size(), G_KEY_FILE_NONE, nullptr));
        GDesktopAppInfo* entry = g_desktop_app_info_new_from_keyfile(file);
        ASSERT_NE(entry, nullptr) << text;
        // GIO's parse of Exec gives the argument vector that a launch would use.
        gchar** argv = nullptr;
        const gchar* line = g_app_info_get_commandline(G_APP_INFO(entry));
        ASSERT_TRUE(g_shell_parse_argv(line, nullptr, &argv, nullptr)) << line;
        ASSERT_NE(argv[0], nullptr);
        EXPECT_EQ(argv[0], program.string()) << text;
        // "%u" is still literal here, since GIO puts the URL in its place only at launch. Finding
        // it at index 1 also proves that a path with blanks stayed one argument.
        EXPECT_STREQ(argv[1], "%u") << text;
        EXPECT_NE(text.find("\nMimeType=x-scheme-handler/tindleway;\n"), std::string::npos);
        g_strfreev(argv);
        g_object_unref(entry);
        g_key_file_unref(file);
    }
    fs::remove_all(root);
}

class InstalledFile : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/installer-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    void TearDown() override { fs::remove_all(root_); }

    // Packs `text` as an xz stream. The 1024 spare bytes leave room for the container's headers
    // and checksum when the text is tiny, as with "x". EXPECT is used because ASSERT needs a
    // function that returns void.
    static std::vector<std::uint8_t> packed(const std::string& text) {
        std::vector<std::uint8_t> out(text.size() + 1024);
        std::size_t size = 0;
        EXPECT_EQ(lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr,
                                          reinterpret_cast<const std::uint8_t*>(text.data()),
                                          text.size(), out.data(), &size, out.size()),
                  LZMA_OK);
        out.resize(size);
        return out;
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path root_;
};

TEST_F(InstalledFile, ReplacesTheFileWholeWithoutTearingAnOpenCopy) {
    const auto target = root_ / "tindleway";
    std::string old_text(300'000, 'o');
    ASSERT_TRUE(install_packed_file(packed(old_text), target, 0755));
    // This descriptor stands for a running copy: it stays bound to the file that was at `target`
    // before the second install.
    const int old_copy = open(target.c_str(), O_RDONLY | O_CLOEXEC);

    std::string new_text;
    // Gives 488,890 characters (10 + 180 + 2,700 + 36,000 + 450,000), longer than the old 300,000
    // and varied, so a leftover or misplaced block would show.
    for (int i = 0; i < 100'000; ++i) {
        new_text += std::to_string(i);
    }
    ASSERT_TRUE(install_packed_file(packed(new_text), target, 0755));
    EXPECT_EQ(read(target), new_text);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                  fs::perms::others_read | fs::perms::others_exec);
    // The running copy's file is another one; it keeps its bytes.
    std::string seen(old_text.size(), '\0');
    // Reads from offset 0 through the old descriptor; had the install written into the same file,
    // digits would appear here instead of 'o'.
    EXPECT_EQ(pread(old_copy, seen.data(), seen.size(), 0), static_cast<ssize_t>(seen.size()));
    EXPECT_EQ(seen, old_text);
    close(old_copy);
    // One entry means that no temporary file stays beside the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1);
}

TEST_F(InstalledFile, ADamagedPayloadLeavesTheOldFileAndNoLeftovers) {
    const auto target = root_ / "tindleway";
    // The length 3 leaves out the literal's terminating zero byte, so `read` later gives exactly
    // "old".
    ASSERT_TRUE(install_plain_file(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>("old"), 3), target,
        0644));
    auto damaged = packed(std::string(100'000, 'x'));
    // XOR with 0xFF flips every bit, so the byte is sure to change whatever it was.
    damaged[damaged.size() / 2] ^= 0xFF;
    auto truncated = packed(std::string(100'000, 'y'));
    // The xz footer is 12 bytes long, so cutting 10 leaves a stream that starts well but never
    // ends properly.
    truncated.resize(truncated.size() - 10);
    for (const auto& payload : {damaged, truncated, std::vector<std::uint8_t>{1, 2, 3}}) {
        const auto result = install_packed_file(payload, target, 0755);
        ASSERT_FALSE(result.has_value());
        EXPECT_NE(result.error().find("damaged"), std::string::npos) << result.error();
        EXPECT_EQ(read(target), "old");
        EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1);
    }
    const auto missing_folder = install_packed_file(packed("x"), root_ / "gone" / "file", 0755);
    ASSERT_FALSE(missing_folder.has_value());
    // Error 2 is ENOENT: the missing parent folder is reported, not created.
    EXPECT_NE(missing_folder.error().find("(os error 2)"), std::string::npos);
}

} // namespace
} // namespace installer
