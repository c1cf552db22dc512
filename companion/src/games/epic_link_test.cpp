/*
 * Pins down the key that normalize_title gives a title, the bytes that is_epic_id allows and the
 * links that epic_launch_url builds. The title cases form a table of input and expected key, and a
 * failure prints the title.
 */
#include "companion/src/games/epic_link.h"
#include "companion/src/games/title_key.h"

#include <gtest/gtest.h>
#include <string>

namespace tindleway::games {
namespace {

TEST(NormalizeTitle, KeepsLowerCaseLettersAndDigits) {
    struct Case {
        std::string_view title;
        std::string_view key;
    };
    const Case cases[] = {
        {"", ""},
        {" ?!. -_ ", ""},
        {"Rocket League\u00AE", "rocketleague"},
        {"ROCKET-league", "rocketleague"},
        {"Fall Guys: Ultimate Knockout\u2122", "fallguysultimateknockout"},
        {"The Witcher 3", "thewitcher3"},
        {"Final Fantasy \u2163", "finalfantasy\u2173"},
        {"Final Fantasy \u2173", "finalfantasy\u2173"},
        {"Final Fantasy IV", "finalfantasyiv"},
        {"\u0130stanbul", "i\u0307stanbul"},
        {"\u039F\u0394\u03A5\u03A3\u03A3\u0395\u03A5\u03A3",
         "\u03BF\u03B4\u03C5\u03C3\u03C3\u03B5\u03C5\u03C3"},
        {"Caf\u00C9 \u00BD", "caf\u00E9\u00BD"},
        {"\u4E09\u56FD\u5FD7 \u0663", "\u4E09\u56FD\u5FD7\u0663"},
        {"bad \xFF bytes", "badbytes"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(normalize_title(c.title), c.key) << c.title;
    }
    EXPECT_NE(normalize_title("Final Fantasy \u2163"), normalize_title("Final Fantasy IV"));
    EXPECT_NE(normalize_title("Final Fantasy \u2163"), normalize_title("Final Fantasy V"));
}

TEST(IsEpicId, AllowsLettersDigitsDashDotUnderscore) {
    EXPECT_TRUE(is_epic_id(""));
    EXPECT_TRUE(is_epic_id("Sugar_2.0-Final"));
    // These include the colon and its escape "%3A", which separate the ids in a link.
    for (std::string_view bad : {"a b", "a:b", "a%3Ab", "a/b", "a?b", "\u00E9", "a\nb"}) {
        EXPECT_FALSE(is_epic_id(bad)) << bad;
    }
}

TEST(EpicLaunchUrl, JoinsThreeIdsOfOneTo80Bytes) {
    EXPECT_EQ(epic_launch_url("fn", "4fe75bbc5a674f4f9b356b5c90567da5", "Fortnite"),
              "com.epicgames.launcher://apps/fn%3A4fe75bbc5a674f4f9b356b5c90567da5%3AFortnite"
              "?action=launch&silent=true");
    // 80 bytes is the longest id; one more is refused.
    const std::string longest(80, 'a');
    EXPECT_TRUE(epic_launch_url(longest, "b", "c"));
    EXPECT_FALSE(epic_launch_url(longest + "a", "b", "c"));
    EXPECT_FALSE(epic_launch_url("a", "", "c"));
    EXPECT_FALSE(epic_launch_url("a", "b", "c d"));
    EXPECT_FALSE(epic_launch_url("a b", "b", "c"));
}

} // namespace
} // namespace tindleway::games
