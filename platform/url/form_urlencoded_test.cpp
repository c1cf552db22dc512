#include "platform/url/form_urlencoded.h"

#include <gtest/gtest.h>

namespace platform::url {
namespace {

using Pairs = std::vector<FormPair>;

TEST(FormUrlencoded, ParsesPairsTheWayFormsAreRead) {
    struct Case {
        std::string_view text;
        Pairs pairs;
    };
    const Case cases[] = {
        {"", {}},
        {"&&", {}},
        {"code=abc", {{"code", "abc"}}},
        {"code", {{"code", ""}}},
        {"=x", {{"", "x"}}},
        {"a=1&&b=2&", {{"a", "1"}, {"b", "2"}}},
        {"a=b=c", {{"a", "b=c"}}},
        {"a+b=c+d", {{"a b", "c d"}}},
        {"%2B=%2b", {{"+", "+"}}},
        {"c%6Fde=%61bc", {{"code", "abc"}}},
        {"a=%zz%4", {{"a", "%zz%4"}}},
        {"a=%26%3D", {{"a", "&="}}},
        {"a=caf%C3%A9", {{"a", "caf\xC3\xA9"}}},
        {"a=%FF", {{"a", "\xEF\xBF\xBD"}}},
        {"a=%E2%82", {{"a", "\xEF\xBF\xBD"}}},
        {"%C3=%80%80", {{"\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD"}}},
        {"code=x&code=y", {{"code", "x"}, {"code", "y"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_form_urlencoded(c.text), c.pairs) << c.text;
    }
}

TEST(FormUrlencoded, SerializesAPairAsAFormWrites) {
    EXPECT_EQ(serialize_form_pair("challenge", "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"),
              "challenge=E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    EXPECT_EQ(serialize_form_pair("a b", "*-._~!'()+&=/"), "a+b=*-._%7E%21%27%28%29%2B%26%3D%2F");
    EXPECT_EQ(serialize_form_pair("caf\xC3\xA9", ""), "caf%C3%A9=");
    const Pairs round_trip = parse_form_urlencoded(serialize_form_pair("x &+=%", "y z+%41"));
    EXPECT_EQ(round_trip, (Pairs{{"x &+=%", "y z+%41"}}));
}

} // namespace
} // namespace platform::url
