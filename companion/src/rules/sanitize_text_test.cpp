#include "companion/src/rules/sanitize_text.h"

#include <gtest/gtest.h>
#include <string>

namespace tindleway {
namespace {

std::string repeat(std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

TEST(SanitizeText, DropsControlCharactersAndKeepsAtMostTheLimitInCharacters) {
    const struct {
        std::string text;
        std::size_t limit;
        std::string kept;
    } cases[] = {
        {"two\nwords", 90, "twowords"},
        {"tab\there\r\n", 90, "tabhere"},
        {repeat("a", 100), 90, repeat("a", 90)},
        // Dropped characters do not count against the limit.
        {repeat("ab\x01", 35), 90, repeat("ab", 35)},
        {repeat("abcdefghij\x7f", 10) + "tail", 90, repeat("abcdefghij", 9)},
        {"\t\n\r\x1f", 90, ""},
        {"   ", 90, "   "},
        // U+0085 and U+009F go; U+00A0 and an emoji stay, one character each.
        {"a\u0085b\u009fc", 90, "abc"},
        {"\u00a0\U0001F600x", 2, "\u00a0\U0001F600"},
        // 80 ideographs are 240 bytes and pass whole.
        {repeat("\u6f22", 81), 80, repeat("\u6f22", 80)},
        {"anything", 0, ""},
        {"", 10, ""},
        // Bytes that are not UTF-8 are dropped, not counted.
        {"a\xff\xc3(b", 90, "a(b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sanitize_text(c.text, c.limit), c.kept) << c.text;
    }
}

TEST(SanitizeText, ABodyOf250WithTwentyTabsKeepsTheFirst200ThatAreNotTabs) {
    std::string body;
    for (int i = 0; i < 230; ++i) {
        body += char('a' + i % 26);
        if (i % 10 == 0 && i / 10 < 20) {
            body += '\t';
        }
    }
    ASSERT_EQ(body.size(), 250u);
    std::string expected;
    for (int i = 0; i < 200; ++i) {
        expected += char('a' + i % 26);
    }
    EXPECT_EQ(sanitize_text(body, 200), expected);
}

} // namespace
} // namespace tindleway
