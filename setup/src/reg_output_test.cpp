/*
 * Feeds hand-written query output to value_from_reg_output and compares the text it returns,
 * without running a registry tool. A table of named cases covers quoting, blanks, other types,
 * line ends, broken UTF-8 and how a line is matched; a second test reads another value name.
 */
#include "setup/src/reg_output.h"

#include <gtest/gtest.h>

namespace tindleway::setup {
namespace {

constexpr std::string_view key_line =
    "\r\nHKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tindleway\r\n";

// Puts a blank line and the key line before the value line and a blank line after it, so the
// reader must get past lines that do not match before it reaches the value.
std::string answer(std::string_view value_line) {
    return std::string(key_line) + std::string(value_line) + "\r\n\r\n";
}

TEST(RegOutput, ReadsTheTextOfTheFirstMatchingStringValue) {
    struct Case {
        const char* what;
        std::string output;
        std::optional<std::string> expected;
    };
    // Holds no blanks or quotes, so the quoted and the unquoted case must give the same text.
    const std::string folder = "/home/u/.local/share/Programs/Tindleway";
    // In the case of invalid UTF-8, FF starts no sequence and gives one U+FFFD, E2 82 lacks its
    // third byte and gives one for both, and C3 A9 is complete and stays. C0 AF gives two, because
    // neither byte can start a sequence.
    const Case cases[] = {
        {"quoted", answer("    InstallLocation    REG_SZ    \"" + folder + "\""), folder},
        {"unquoted", answer("    InstallLocation    REG_SZ    " + folder), folder},
        {"only quotes", answer("    InstallLocation    REG_SZ    \"\"\"\""), std::nullopt},
        {"only blanks", answer("    InstallLocation    REG_SZ        "), std::nullopt},
        {"nothing", answer("    InstallLocation    REG_SZ"), std::nullopt},
        {"blanks inside quotes stay", answer("    InstallLocation    REG_SZ    \" /a b \""),
         " /a b "},
        {"quotes inside stay", answer("    InstallLocation    REG_SZ    \"\"a\"b\"\""), "a\"b"},
        {"REG_SZ inside the value cuts it",
         answer("    InstallLocation    REG_SZ    /opt/REG_SZ/x"), "/opt/"},
        {"another type", answer("    InstallLocation    REG_EXPAND_SZ    /x"), std::nullopt},
        {"a dword", answer("    InstallLocation    REG_DWORD    0x1"), std::nullopt},
        {"CR LF is the line end", "    InstallLocation    REG_SZ    /x\r\n", "/x"},
        {"a lone CR is text", "    InstallLocation    REG_SZ    /x\r", "/x"},
        {"a final line without a line feed", "    InstallLocation    REG_SZ    /last", "/last"},
        {"invalid UTF-8 reads as U+FFFD",
         answer("    InstallLocation    REG_SZ    /a\xFF"
                "b\xE2\x82"
                "c\xC3\xA9"),
         "/a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD"
         "c\xC3\xA9"},
        {"an overlong form is one U+FFFD per byte",
         answer("    InstallLocation    REG_SZ    \xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"the key line is passed over", std::string(key_line), std::nullopt},
        {"leading Unicode white space is skipped",
         "\xE3\x80\x80\tInstallLocation REG_SZ /u\xC2\xA0", "/u"},
        {"the name is compared by case", answer("    installlocation    REG_SZ    /x"),
         std::nullopt},
        {"the first matching line decides, even without REG_SZ",
         "InstallLocation    REG_BINARY    00\r\nInstallLocation    REG_SZ    /x\r\n",
         std::nullopt},
        {"a line that only begins with the name matches",
         answer("    InstallLocationOld    REG_SZ    /old"), "/old"},
        {"empty output", "", std::nullopt},
    };
    // EXPECT_EQ lets the loop go on after a failed case, so the printed name is what tells the
    // cases apart.
    for (const auto& c : cases) {
        EXPECT_EQ(value_from_reg_output(c.output, "InstallLocation"), c.expected) << c.what;
    }
}

TEST(RegOutput, ReadsTheVersionLikeAnyOtherValue) {
    EXPECT_EQ(
        value_from_reg_output(answer("    DisplayVersion    REG_SZ    0.1.1"), "DisplayVersion"),
        "0.1.1");
}

} // namespace
} // namespace tindleway::setup
