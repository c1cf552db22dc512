/*
 * Pins down the edge cases of line splitting and trimming, comparing each input with a result
 * written out in full.
 */
#include "companion/src/games/text_lines.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tindleway::games {
namespace {

// Drains the reader into owned strings, so that a whole list can be compared at once.
std::vector<std::string> all_lines(std::string_view text) {
    std::vector<std::string> lines;
    Lines reader(text);
    while (auto line = reader.next()) {
        lines.emplace_back(*line);
    }
    return lines;
}

TEST(Lines, SplitsAtLineFeedsAndDropsTheEmptyPieceAfterTheLast) {
    using List = std::vector<std::string>;
    EXPECT_EQ(all_lines(""), List{});
    EXPECT_EQ(all_lines("\n"), List{""});
    EXPECT_EQ(all_lines("a"), List{"a"});
    EXPECT_EQ(all_lines("a\nb"), (List{"a", "b"}));
    EXPECT_EQ(all_lines("a\nb\n"), (List{"a", "b"}));
    // The empty middle line survives, and the last carriage return stays because no line feed
    // follows it.
    EXPECT_EQ(all_lines("a\r\n\r\nb\r"), (List{"a", "", "b\r"}));
    EXPECT_EQ(all_lines("a\rb\n"), List{"a\rb"});
}

TEST(TrimWhiteSpace, RemovesUnicodeWhiteSpaceAtBothEndsOnly) {
    struct Case {
        std::string_view text;
        std::string_view expected;
    };
    const Case cases[] = {
        {"", ""},
        {" \t\r\n", ""},
        {"  a b  ", "a b"},
        {"\u00A0\u3000\u2028x\u0085\u202F", "x"},
        {"\u200Bx", "\u200Bx"}, // zero-width space is no White_Space
        {"\xFF x \xFE", "\xFF x \xFE"},
    };
    // Printing the input names the failing row, since the cases share one assertion.
    for (const Case& c : cases) {
        EXPECT_EQ(trim_white_space(c.text), c.expected) << c.text;
    }
}

} // namespace
} // namespace tindleway::games
