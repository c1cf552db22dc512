/*
 * Checks classification and lower-casing against tables of single characters, chosen to reach both
 * the ASCII shortcuts and the Unicode lookups.
 */
#include "platform/text/title_characters.h"

#include <gtest/gtest.h>

namespace platform::text {
namespace {

TEST(IsAlphanumeric, KeepsLettersAndAllThreeNumberCategories) {
    struct Case {
        char32_t c;
        bool expected;
    };
    // U+0663, U+2163 and U+2460 stand for the three number categories, while symbols such as
    // U+2122 must be refused although they look like letters.
    const Case cases[] = {
        {U'a', true},       {U'Z', true},           {U'7', true},       {U'_', false},
        {U' ', false},      {U':', false},          {U'\u00E9', true},  {U'\u0663', true}, // Nd
        {U'\u2163', true},                                                                 // Nl
        {U'\u2460', true},  {U'\u00BD', true},                                             // No
        {U'\u0345', true}, // Alphabetic mark
        {U'\u00AE', false}, {U'\u2122', false},     {U'\u00A0', false}, {U'\u3000', false},
        {U'\u4E2D', true},  {U'\U0001F600', false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_alphanumeric(c.c), c.expected) << std::hex << static_cast<std::uint32_t>(c.c);
    }
}

TEST(AppendLowerCase, UsesTheFullMappingWithoutContext) {
    struct Case {
        char32_t c;
        std::string expected;
    };
    // U+0130 grows to two characters, U+03A3 must not become the word-final U+03C2, and U+10400
    // needs a surrogate pair on its way through UTF-16.
    const Case cases[] = {
        {U'A', "a"},
        {U'z', "z"},
        {U'9', "9"},
        {U'\u0130', "i\u0307"},
        {U'\u03A3', "\u03C3"},
        {U'\u2163', "\u2173"},
        {U'\u1E9E', "\u00DF"},
        {U'\u00DF', "\u00DF"},
        {U'\u00C9', "\u00E9"},
        {U'\u4E2D', "\u4E2D"},
        {U'\U00010400', "\U00010428"},
    };
    for (const Case& c : cases) {
        // Starting with "x" shows that the result is appended and earlier content is kept.
        std::string out = "x";
        append_lower_case(c.c, out);
        EXPECT_EQ(out, "x" + c.expected) << std::hex << static_cast<std::uint32_t>(c.c);
    }
}

} // namespace
} // namespace platform::text
