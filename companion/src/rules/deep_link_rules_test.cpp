#include "companion/src/rules/deep_link_rules.h"

#include <gtest/gtest.h>

namespace tindleway {
namespace {

using namespace std::chrono_literals;

// A readable name of what a link asks for, for the tables.
std::string describe(const DeepLinkAction& action) {
    struct Describe {
        std::string operator()(const IgnoreLink&) const { return "ignore"; }
        std::string operator()(const ShowMainOnly&) const { return "show"; }
        std::string operator()(const OpenSitePath& open) const { return "open " + open.path; }
        std::string operator()(const CompleteSignIn& s) const { return "signin " + s.code; }
    };
    return std::visit(Describe{}, action);
}

TEST(DeepLinkAction, FollowsTheSchemeTheHostAndTheSitePathRules) {
    struct Case {
        std::string link, action;
    };
    const Case cases[] = {
        {"tindleway://open/app/x?y=1#z", "open /app/x?y=1"},
        {"tindleway://open", "open /"},
        {"tindleway://open/", "open /"},
        {"tindleway://open#top", "open /"},
        {"tindleway://open/a?", "open /a?"},
        {"tindleway://open/a%20b?q=%41", "open /a%20b?q=%41"},
        {"TINDLEWAY://open/friends", "open /friends"},
        {"tindleway://open?x=1", "show"},
        {"tindleway://open//elsewhere.test/", "show"},
        {"tindleway://open/a\\b", "show"},
        {"tindleway://open/" + std::string(512, 'a'), "show"},
        {"tindleway://open/" + std::string(511, 'a'), "open /" + std::string(511, 'a')},
        {"tindleway://open/" + std::string(500, 'a') + "?" + std::string(20, 'q'), "show"},
        {"tindleway://OPEN/friends", "show"},
        {"tindleway://Open/friends", "show"},
        {"tindleway:open/friends", "show"},
        {"tindleway:", "show"},
        {"tindleway:///friends", "show"},
        {"tindleway://settings/x", "show"},
        {"tindleway://signin?code=abc", "signin abc"},
        {"tindleway://signin", "signin "},
        {"tindleway://SIGNIN?code=abc", "show"},
        {"https://tindleway.test/app/x", "ignore"},
        {"mailto:someone@tindleway.test", "ignore"},
    };
    for (const auto& c : cases) {
        const auto link = platform::url::parse(c.link);
        ASSERT_TRUE(link) << c.link;
        EXPECT_EQ(describe(deep_link_action(*link)), c.action) << c.link;
    }
}

TEST(SignInCode, IsTheFirstCodePairOfTheFormDecodedQuery) {
    struct Case {
        std::optional<std::string_view> query;
        std::string code;
    };
    const Case cases[] = {
        {std::nullopt, ""},
        {"", ""},
        {"code=abc", "abc"},
        {"&&state=1&code=abc&", "abc"},
        {"code=bad.one&code=good", "bad.one"},
        {"code", ""},
        {"Code=abc", ""},
        {"c%6Fde=%61bc", "abc"},
        {"code=a+b", "a b"},
        {"code=a%2Bb", "a+b"},
        {"code=%FF", "\xEF\xBF\xBD"},
        {"code=x=y", "x=y"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sign_in_code(c.query), c.code) << c.query.value_or("(no query)");
    }
}

TEST(SignInCode, IsAcceptedWhenValidAndInTime) {
    const auto started = std::chrono::steady_clock::time_point(1000h);
    struct Case {
        std::string code;
        std::chrono::steady_clock::duration age;
        bool accepted;
    };
    const Case cases[] = {
        {"abc", 0s, true},
        {"A-z_09", 1s, true},
        {std::string(128, 'x'), 1s, true},
        {std::string(129, 'x'), 1s, false},
        {"", 1s, false},
        {"a.b", 1s, false},
        {"a=b", 1s, false},
        {"a b", 1s, false},
        {"a+b", 1s, false},
        {"caf\xC3\xA9", 1s, false},
        {"\xEF\xBF\xBD", 1s, false},
        {"abc", 599s, true},
        {"abc", 599s + 999ms, true},
        {"abc", 600s, false},
        {"abc", 3600s, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(accepts_sign_in_code(c.code, started, started + c.age), c.accepted)
            << c.code.substr(0, 20) << " after " << c.age.count();
    }
}

TEST(SignInCode, ValidTextsHoldOnlyLettersDigitsDashAndUnderscore) {
    EXPECT_TRUE(is_valid_sign_in_code("azAZ09-_"));
    EXPECT_TRUE(is_valid_sign_in_code(""));
    for (std::string_view bad : {"a/b", "a%41", "a~", "\t", "\x80"}) {
        EXPECT_FALSE(is_valid_sign_in_code(bad)) << bad;
    }
}

} // namespace
} // namespace tindleway
