#include "platform/text/utf8.h"

#include <gtest/gtest.h>
#include <string>

namespace platform::text {
namespace {

using namespace std::string_view_literals;

TEST(Utf8, DecodesWellFormedCharactersAndRefusesEveryIllFormedOne) {
    // An absent code point means the bytes must be refused; the length is then not compared.
    struct Case {
        std::string_view bytes;
        std::optional<char32_t> code_point;
        std::size_t length;
    };
    // The NUL case needs the sv suffix, since a plain literal would end at the NUL and give an
    // empty view.
    const Case cases[] = {
        {"a", U'a', 1},
        {"\0"sv, U'\0', 1},
        {"\xC3\xA9", U'\u00E9', 2},
        {"\xE2\x80\xA8", U'\u2028', 3},
        {"\xF0\x9F\x98\x80", U'\U0001F600', 4},
        {"\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4},
        {"\x80", std::nullopt, 0},             // lone continuation byte
        {"\xC3", std::nullopt, 0},             // truncated at the end of the text
        {"\xE2\x80", std::nullopt, 0},         // truncated three-byte form
        {"\xC0\xAF", std::nullopt, 0},         // overlong "/"
        {"\xE0\x80\xAF", std::nullopt, 0},     // overlong three-byte form
        {"\xED\xA0\x80", std::nullopt, 0},     // a surrogate
        {"\xF4\x90\x80\x80", std::nullopt, 0}, // past U+10FFFF
        {"\xFF", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        const auto decoded = decode_utf8(c.bytes, 0);
        ASSERT_EQ(decoded.has_value(), c.code_point.has_value()) << testing::PrintToString(c.bytes);
        if (decoded) {
            EXPECT_EQ(decoded->code_point, *c.code_point);
            EXPECT_EQ(decoded->length, c.length);
        }
    }
}

TEST(Utf8, NeverReadsPastTheEndOfTheView) {
    // The view ends inside a sequence that the underlying buffer completes.
    const std::string buffer = "x\xE2\x80\xA8";
    // The view holds "x" and two of the three bytes of U+2028. Offset 1 therefore meets a
    // truncated sequence, 3 is exactly the end and 100 lies far past it; the full buffer decodes
    // at offset 1.
    const std::string_view cut(buffer.data(), 3);
    EXPECT_FALSE(decode_utf8(cut, 1));
    EXPECT_FALSE(decode_utf8(cut, 3));
    EXPECT_FALSE(decode_utf8(cut, 100));
    EXPECT_TRUE(decode_utf8(buffer, 1));
}

TEST(Utf8, ValidatesWholeTexts) {
    EXPECT_TRUE(is_valid_utf8(""));
    EXPECT_TRUE(is_valid_utf8("plain ascii \0 with nul"sv));
    EXPECT_TRUE(is_valid_utf8("caf\xC3\xA9 \xF0\x9F\x98\x80"));
    EXPECT_FALSE(is_valid_utf8("caf\xC3"));
    // These three bytes would encode U+DFFF, a surrogate.
    EXPECT_FALSE(is_valid_utf8("a\xED\xBF\xBFz"));
    // The only bad byte follows 2^20 good ones, so the check has to reach the very end.
    EXPECT_FALSE(is_valid_utf8(std::string(1 << 20, 'a') + "\x80"));
}

TEST(Utf8, ReplacesEachMaximalIllFormedSubpartWithOneReplacementCharacter) {
    struct Case {
        std::string_view bytes, valid;
    };
    const Case cases[] = {
        {"", ""},
        {"plain \0 text"sv, "plain \0 text"sv},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"\xE2\x82", "\xEF\xBF\xBD"}, // truncated: one
        {"\xE2\x82z", "\xEF\xBF\xBDz"},
        {"\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},                 // lone trails: each
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                 // overlong
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // surrogate
        {"\xF0\x9F\x98", "\xEF\xBF\xBD"},
        {"\xF0\x9F\x98\xC3\xA9", "\xEF\xBF\xBD\xC3\xA9"},
    };
    for (const auto& c : cases) {
        const std::string valid = to_valid_utf8(c.bytes);
        EXPECT_EQ(valid, c.valid) << testing::PrintToString(c.bytes);
        EXPECT_TRUE(is_valid_utf8(valid));
    }
}

} // namespace
} // namespace platform::text
