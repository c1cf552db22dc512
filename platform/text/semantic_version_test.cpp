#include "platform/text/semantic_version.h"

#include <gtest/gtest.h>

namespace platform::text {
namespace {

TEST(SemanticVersion, ReadsTheThreeNumbers) {
    struct Case {
        std::string_view text;
        SemanticVersion version;
    };
    const Case cases[] = {
        {"0.1.1", {0, 1, 1}},
        {"0.0.0", {0, 0, 0}},
        {"10.20.30", {10, 20, 30}},
        {"18446744073709551615.0.1", {18446744073709551615u, 0, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_semantic_version(c.text), c.version) << c.text;
}

TEST(SemanticVersion, RefusesEverythingElse) {
    for (std::string_view text : {"",        "0",          "0.1",
                                  "0.1.",    ".1.1",       "0..1",
                                  "0.1.1.",  "0.1.1.0",    "v0.1.1",
                                  " 0.1.1",  "0.1.1 ",     "01.1.1",
                                  "0.01.1",  "0.1.01",     "-1.1.1",
                                  "+1.1.1",  "0.1.1-beta", "0.1.1+build.5",
                                  "a.b.c",   "0.1.x",      "18446744073709551616.0.0",
                                  "0.1.1\n", "0,1,1"}) {
        const auto version = parse_semantic_version(text);
        ASSERT_FALSE(version.has_value()) << '"' << text << '"';
        EXPECT_FALSE(version.error().empty());
    }
}

TEST(SemanticVersion, OrdersByMajorThenMinorThenPatch) {
    EXPECT_LT((SemanticVersion{0, 1, 1}), (SemanticVersion{0, 1, 2}));
    EXPECT_LT((SemanticVersion{0, 1, 9}), (SemanticVersion{0, 2, 0}));
    EXPECT_LT((SemanticVersion{0, 9, 9}), (SemanticVersion{1, 0, 0}));
}

} // namespace
} // namespace platform::text
