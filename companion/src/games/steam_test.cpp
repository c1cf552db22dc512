/*
 * Tests the Steam lookup from the bottom up: the list and manifest readers get literal texts, then
 * steam_game_installed runs against files and registry values on the ScratchMachine fixture. The
 * fixture's helpers each set up one link of the chain, namely the registered Steam folder, its
 * library list, an app's manifest and the "Installed" value. Which links a test leaves out decides
 * whether the files or the registry give the answer.
 */
#include "companion/src/games/file_reading.h"
#include "companion/src/games/steam_game_installed.h"
#include "companion/src/games/steam_library_paths.h"
#include "companion/src/games/steam_manifest.h"
#include "companion/src/games/test_fixture.h"

#include <vector>

namespace tindleway::games {
namespace {

namespace registry = platform::registry;
using registry::Hive;

TEST(SteamLibraryPaths, ReadsQuotedPathLinesOnly) {
    // The two lengths sit on either side of the limit: 299 bytes are kept and 300 are dropped.
    const std::string long_value(300, 'x');
    const std::string longest_value(299, 'y');
    const std::string text = "\"libraryfolders\"\n{\n"
                             "\t\"0\"\n\t{\n"
                             "\t\t\"path\"\t\t\"C:\\\\Program Files (x86)\\\\Steam\"\r\n"
                             "\t\t\"label\"\t\t\"\"\n\t}\n"
                             "\t\t\"path\"\t\t\"D:\\\\SteamLibrary\"\n"
                             "\"path\" \"/home/player/Games\"\n"
                             "\"path\"\"three\\\\\\backslashes\"\n"
                             "\"pathx\"\t\"/not/a/library\"\n"
                             "\"Path\"\t\"/wrong/case\"\n"
                             "path\t\"/no/quotes\"\n"
                             "\"path\"\t\"\"\n"
                             "\"path\"\t\"/no/closing/quote\n"
                             "\"path\"\t\"\n"
                             "\"path\"\t\"" +
                             long_value +
                             "\"\n"
                             "\"path\"\t\"" +
                             longest_value +
                             "\"\n"
                             "\u00A0\"path\"\t\"/trimmed\"\u3000\n"
                             "\"path\"\t\"/last/without/line/feed\"";
    // Kept are the values in nested blocks and at the top level, the one that follows its key
    // without a blank, the one between non-ASCII blanks and the last line without a line feed.
    // Three backslashes come out as two. The other keys, the unquoted key, the empty value and the
    // values lacking a quote leave no entry.
    const std::vector<std::string> expected{
        "C:\\Program Files (x86)\\Steam", "D:\\SteamLibrary", "/home/player/Games",
        "three\\\\backslashes",           longest_value,      "/trimmed",
        "/last/without/line/feed"};
    EXPECT_EQ(steam_library_paths(text), expected);
}

TEST(SteamLibraryPaths, KeepsDuplicatesInFileOrder) {
    EXPECT_EQ(steam_library_paths("\"path\" \"/a\"\n\"path\" \"/b\"\n\"path\" \"/a\"\n"),
              (std::vector<std::string>{"/a", "/b", "/a"}));
}

TEST(FindStateFlags, TakesTheFirstStateFlagsLineThatParses) {
    struct Case {
        std::string_view manifest;
        std::optional<std::uint64_t> expected;
    };
    // 18446744073709551615 is the largest 64-bit number, and one more is refused. The "-4" line
    // does not end the search, so the 6 after it is found. A blank inside the quotes, as in "4 ",
    // is not trimmed and spoils the number.
    const Case cases[] = {
        {"\"AppState\"\n{\n\t\"appid\"\t\t\"10\"\n\t\"StateFlags\"\t\t\"4\"\n}\n", 4},
        {"\"StateFlags\"\t\"+4\"", 4},
        {"\"StateFlags\"\t\"1026\"", 1026},
        {"\"StateFlags\"\t\"18446744073709551615\"", 18446744073709551615u},
        {"\"StateFlags\"\t\"18446744073709551616\"", std::nullopt},
        {"\"StateFlags\"\t\"123456789012345678901\"", std::nullopt},
        {"\"StateFlags\"\t\"-4\"\n\"StateFlags\"\t\"6\"", 6},
        {"\"StateFlags\"\t\"\"\n\"StateFlags\"\t\"4 \"\n\"StateFlags\"\t\"abc\"", std::nullopt},
        {"\"StateFlags\"\t\"++4\"", std::nullopt},
        {"\"StateFlags\"\t\"+\"", std::nullopt},
        {"\"StateFlags\"\t\"0x4\"", std::nullopt},
        {"\"StateFlags\"\t\"\"\"4\"\"\"", 4},
        {"\"StateFlags\"\t4", 4},
        {"\"StateFlags\"4", 4},
        {"\"stateflags\"\t\"4\"", std::nullopt},
        {"StateFlags\t\"4\"", std::nullopt},
        {"\"StateFlagsX\"\t\"4\"", std::nullopt},
        {"\t\"StateFlags\"\t\t\"4\"\r\n", 4},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(find_state_flags(c.manifest), c.expected) << c.manifest;
    }
}

TEST(IsInstalledState, NeedsBitFourAndNotBit2048) {
    EXPECT_TRUE(is_installed_state(4));
    EXPECT_TRUE(is_installed_state(6));
    // Every bit is set except 2048, so other bits make no difference.
    EXPECT_TRUE(is_installed_state(0xFFFFFFFFFFFFF7FF));
    // 1026 is 1024 + 2 and lacks bit 4; 2052 below is 2048 + 4 and has both.
    EXPECT_FALSE(is_installed_state(1026));
    EXPECT_FALSE(is_installed_state(2052));
    EXPECT_FALSE(is_installed_state(0));
}

class SteamGameInstalled : public ScratchMachine {
protected:
    // Only the path is kept here; the registry does not name it until a test calls set_steam_path.
    std::string steam = path("Steam");

    void set_steam_path(const std::string& folder) {
        ASSERT_TRUE(registry::set_key_value(Hive::current_user, "Software\\Valve\\Steam",
                                            "SteamPath", registry::string_value(folder)));
    }
    // An empty vector still writes a readable list, which is a different case from having no list
    // file at all.
    void write_library_folders(const std::vector<std::string>& libraries) {
        std::string text = "\"libraryfolders\"\n{\n";
        for (std::size_t i = 0; i < libraries.size(); ++i) {
            text += "\t\"" + std::to_string(i) + "\"\n\t{\n\t\t\"path\"\t\t\"" + libraries[i] +
                    "\"\n\t}\n";
        }
        write("Steam/steamapps/libraryfolders.vdf", text + "}\n");
    }
    // write() wants a path relative to the scratch folder, so the part measured by path("") is cut
    // off. The library must therefore be a path made by path().
    void write_manifest(const std::string& library, std::uint32_t app, std::string_view flags) {
        write(library.substr(path("").size()) + "/steamapps/appmanifest_" + std::to_string(app) +
                  ".acf",
              "\"AppState\"\n{\n\t\"appid\"\t\t\"" + std::to_string(app) +
                  "\"\n\t\"StateFlags\"\t\t\"" + std::string(flags) + "\"\n}\n");
    }
    // Takes a whole registry value so that tests can store other types and odd lengths.
    void set_installed_value(std::uint32_t app, const registry::Value& value) {
        ASSERT_TRUE(registry::set_key_value(Hive::current_user,
                                            "Software\\Valve\\Steam\\Apps\\" + std::to_string(app),
                                            "Installed", value));
    }
};

TEST_F(SteamGameInstalled, FindsTheManifestInTheSteamFolderOrALibrary) {
    set_steam_path(steam);
    const std::string library = path("Library");
    write_library_folders({library});
    // Each app isolates one case: 10 is in the Steam folder and 20 in the library, 30 lacks bit 4,
    // 40 has bit 2048, 50 has a plus sign and 60 exceeds 64 bits. App 0 is looked up like the
    // others, and 70 has no manifest.
    write_manifest(steam, 10, "4");
    write_manifest(library, 20, "6");
    write_manifest(library, 30, "1026");
    write_manifest(library, 40, "2052");
    write_manifest(library, 50, "+4");
    write_manifest(library, 60, "123456789012345678901");
    write_manifest(library, 0, "4");
    EXPECT_TRUE(steam_game_installed(10));
    EXPECT_TRUE(steam_game_installed(20));
    EXPECT_FALSE(steam_game_installed(30));
    EXPECT_FALSE(steam_game_installed(40));
    EXPECT_TRUE(steam_game_installed(50));
    EXPECT_FALSE(steam_game_installed(60));
    EXPECT_TRUE(steam_game_installed(0));
    EXPECT_FALSE(steam_game_installed(70));
}

TEST_F(SteamGameInstalled, ExaminesOnlyTheFirst64Entries) {
    set_steam_path(steam);
    std::vector<std::string> libraries;
    for (int i = 1; i <= 70; ++i) {
        libraries.push_back(path("Library" + std::to_string(i)));
    }
    write_library_folders(libraries);
    // The Steam folder is entry 1, so library N is entry N + 1.
    write_manifest(libraries[62], 63, "4");
    // libraries[63] is Library64 and entry 65, the first past the limit, while Library63 is entry
    // 64 and still searched. App 66 lies in Library65, which is entry 66.
    write_manifest(libraries[63], 64, "4");
    write_manifest(libraries[64], 66, "4");
    EXPECT_TRUE(steam_game_installed(63));
    EXPECT_FALSE(steam_game_installed(64));
    EXPECT_FALSE(steam_game_installed(66));
}

TEST_F(SteamGameInstalled, TheSteamFolderListedAgainCountsTwiceTowardsTheLimit) {
    set_steam_path(steam);
    // The Steam folder and its 63 repeats fill all 64 entries, so "Last" is entry 65 and its
    // manifest is not reached.
    std::vector<std::string> libraries(63, steam);
    libraries.push_back(path("Last"));
    write_library_folders(libraries);
    write_manifest(path("Last"), 5, "4");
    EXPECT_FALSE(steam_game_installed(5));
}

TEST_F(SteamGameInstalled, ABadManifestIsNotInstalledInThatLibraryOnly) {
    set_steam_path(steam);
    const std::string library = path("Library");
    write_library_folders({library});
    // The flags line is good, but the padding makes the file longer than small_text_limit.
    write("Steam/steamapps/appmanifest_7.acf",
          "\"StateFlags\"\t\"4\"\n" + std::string(small_text_limit, ' '));
    // The byte 0xFF cannot occur in UTF-8, and the expected false shows that it spoils the whole
    // file, good first line included.
    write("Steam/steamapps/appmanifest_8.acf", "\"StateFlags\"\t\"4\"\n\xFF");
    // A folder stands where the manifest file would be.
    std::filesystem::create_directories(steam + "/steamapps/appmanifest_9.acf");
    EXPECT_FALSE(steam_game_installed(7));
    EXPECT_FALSE(steam_game_installed(8));
    EXPECT_FALSE(steam_game_installed(9));
    // The oversized manifest in the Steam folder stays, yet the good one in the library is found.
    write_manifest(library, 7, "4");
    EXPECT_TRUE(steam_game_installed(7));
}

TEST_F(SteamGameInstalled, ListedLibraryFolderFileDecidesWithoutTheRegistry) {
    set_steam_path(steam);
    // The list names no library but can be read, so the "Installed" value of 1 below is not asked.
    write_library_folders({});
    set_installed_value(10, registry::dword_value(1));
    EXPECT_FALSE(steam_game_installed(10));
}

TEST_F(SteamGameInstalled, FallsBackToTheInstalledValue) {
    set_installed_value(1, registry::dword_value(1));
    set_installed_value(2, registry::dword_value(2));
    set_installed_value(3, registry::string_value("1"));
    set_installed_value(4, registry::dword_big_endian_value(1));
    // The same number as for app 4, with its four bytes spelled out, highest first.
    set_installed_value(5, registry::Value{registry::ValueType::dword_big_endian, {0, 0, 0, 1}});
    set_installed_value(6, registry::qword_value(1));
    // Three bytes are one short of a dword, so the value is refused although its first byte is 1.
    set_installed_value(7, registry::Value{registry::ValueType::dword, {1, 0, 0}});
    // These are the bytes of a little-endian dword 1, but the type is binary and so it does not
    // count.
    set_installed_value(8, registry::Value{registry::ValueType::binary, {1, 0, 0, 0}});
    // No "SteamPath": Steam's files elsewhere are not looked for.
    write_manifest(steam, 2, "4");
    EXPECT_TRUE(steam_game_installed(1));
    EXPECT_FALSE(steam_game_installed(2));
    EXPECT_FALSE(steam_game_installed(3));
    EXPECT_TRUE(steam_game_installed(4));
    EXPECT_TRUE(steam_game_installed(5));
    EXPECT_FALSE(steam_game_installed(6));
    EXPECT_FALSE(steam_game_installed(7));
    EXPECT_FALSE(steam_game_installed(8));
    EXPECT_FALSE(steam_game_installed(9));

    // "SteamPath" present but no library folders file: still the fallback.
    set_steam_path(steam);
    EXPECT_TRUE(steam_game_installed(1));
    // App 2 has a good manifest in this folder by now; without the list file it is not looked at,
    // and the value 2 is not 1.
    EXPECT_FALSE(steam_game_installed(2));

    set_installed_value(0, registry::dword_value(1));
    EXPECT_TRUE(steam_game_installed(0));
}

TEST_F(SteamGameInstalled, SteamPathThatIsNoTextFallsBack) {
    // A number is not among the text types, so the path reads as absent and the registry decides.
    ASSERT_TRUE(registry::set_key_value(Hive::current_user, "Software\\Valve\\Steam", "SteamPath",
                                        registry::dword_value(1)));
    set_installed_value(4, registry::dword_value(1));
    EXPECT_TRUE(steam_game_installed(4));
}

TEST_F(SteamGameInstalled, ASteamPathWithANulIsNoFolder) {
    // The length 11 keeps the leading NUL in the string. registry_text removes only trailing NULs,
    // so the path is not shortened to the real Steam folder, whose manifest would answer true.
    set_steam_path(steam + std::string("\0/elsewhere", 11));
    write_library_folders({});
    write_manifest(steam, 12, "4");
    set_installed_value(12, registry::dword_value(0));
    EXPECT_FALSE(steam_game_installed(12));
}

TEST_F(SteamGameInstalled, AcceptsTheSteamPathWithATrailingSeparator) {
    // App 12 has no "Installed" value here, so the true below can come only from the manifest,
    // found in spite of the extra separator.
    set_steam_path(steam + "/");
    write_library_folders({});
    write_manifest(steam, 12, "4");
    EXPECT_TRUE(steam_game_installed(12));
}

} // namespace
} // namespace tindleway::games
