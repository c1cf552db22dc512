#include "platform/text/space_and_control.h"

#include <gtest/gtest.h>

namespace platform::text {
namespace {

TEST(SpaceAndControl, WhiteSpaceIsExactlyTheUnicodeProperty) {
    const char32_t white[] = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,  0x1680,
                              0x2000, 0x2005, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    for (char32_t c : white) {
        EXPECT_TRUE(is_white_space(c)) << std::hex << static_cast<unsigned>(c);
    }
    // Near misses: zero-width space and joiners, BOM, the Mongolian vowel separator (no longer
    // white space), separators' neighbours, and values that are not characters at all.
    const char32_t other[] = {0x00,   0x08,   0x0E,     0x1F,     0x21,      0x7F,   0x1FFF,
                              0x180E, 0x200B, 0x200D,   0x2027,   0x202A,    0x205E, 0xFEFF,
                              0x3001, 0xD800, 0x10FFFF, 0x110000, 0xFFFFFFFF};
    for (char32_t c : other) {
        EXPECT_FALSE(is_white_space(c)) << std::hex << static_cast<unsigned>(c);
    }
}

TEST(SpaceAndControl, ControlIsTheC0AndC1RangesWithDelete) {
    for (char32_t c = 0; c <= 0xA0; ++c) {
        const bool expected = c <= 0x1F || (c >= 0x7F && c <= 0x9F);
        EXPECT_EQ(is_control(c), expected) << std::hex << static_cast<unsigned>(c);
    }
    EXPECT_FALSE(is_control(0x2028));
    EXPECT_FALSE(is_control(0x110000));
}

} // namespace
} // namespace platform::text
