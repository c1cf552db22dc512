/*
 * Checks template filling with matching, missing and surplus arguments and with too little room,
 * then that first_characters counts UTF-8 characters instead of bytes.
 */
#include "platform/text/fill_template.h"
#include "platform/text/utf8.h"

#include <array>
#include <gtest/gtest.h>

namespace platform::text {
namespace {

TEST(FillTemplate, PutsTheArgumentsInTheirPlacesInOrder) {
    const std::array<std::string_view, 3> arguments{"0.1.1", "panicked at a.cpp:1:2", "trace"};
    EXPECT_EQ(fill_template("Launcher v{} crashed: {}\n{}", arguments),
              "Launcher v0.1.1 crashed: panicked at a.cpp:1:2\ntrace");
    // One argument for three places: the other two stay empty, so the text ends in a space.
    EXPECT_EQ(fill_template("{}{} and {}", std::span(arguments).first(1)), "0.1.1 and ");
    EXPECT_EQ(fill_template("no places", arguments), "no places");
    std::array<std::string_view, 2> room{};
    // The whole split would be five pieces; the answer counts the two that were written, not those
    // needed.
    EXPECT_EQ(template_pieces("a{}b{}c", arguments, room), 2u);
    EXPECT_EQ(room[1], "0.1.1");
}

TEST(FirstCharacters, CountsCharactersAndNeverSplitsOne) {
    // The accented letter takes two bytes and the emoji four, so a cut by bytes would fail these
    // cases.
    const struct {
        std::string_view text;
        std::size_t characters;
        std::string_view prefix;
    } cases[] = {
        {"abc", 2, "ab"},
        {"abc", 3, "abc"},
        {"abc", 10, "abc"},
        {"", 1, ""},
        {"\xC3\xA9t\xC3\xA9", 1, "\xC3\xA9"},
        {"\xC3\xA9t\xC3\xA9", 3, "\xC3\xA9t\xC3\xA9"},
        {"a\xF0\x9F\x98\x80z", 2, "a\xF0\x9F\x98\x80"},
        {"a\xF0\x9F\x98\x80z", 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(first_characters(c.text, c.characters), c.prefix)
            << c.text << " " << c.characters;
    }
}

} // namespace
} // namespace platform::text
