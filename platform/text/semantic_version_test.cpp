/*
 * Checks both parsers with tables of accepted and refused texts, and the ranking with a list in
 * ascending order. The plain parser has to refuse the pre-release and build parts that the release
 * parser reads.
 */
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
    // A result equals a plain version only when it holds one, so a parse error fails here too.
    for (const auto& c : cases)
        EXPECT_EQ(parse_semantic_version(c.text), c.version) << c.text;
}

TEST(SemanticVersion, RefusesEverythingElse) {
    // Among these, 18446744073709551616 is one more than 64 bits can hold, and "-1.1.1" has
    // nothing in front of its hyphen, so its three numbers are missing.
    for (std::string_view text : {"",        "0",          "0.1",
                                  "0.1.",    ".1.1",       "0..1",
                                  "0.1.1.",  "0.1.1.0",    "v0.1.1",
                                  " 0.1.1",  "0.1.1 ",     "01.1.1",
                                  "0.01.1",  "0.1.01",     "-1.1.1",
                                  "+1.1.1",  "0.1.1-beta", "0.1.1+build.5",
                                  "a.b.c",   "0.1.x",      "18446744073709551616.0.0",
                                  "0.1.1\n", "0,1,1"}) {
        const auto version = parse_semantic_version(text);
        // Stops the test here on an accepted text, because the next line may read the error only
        // when there is one.
        ASSERT_FALSE(version.has_value()) << '"' << text << '"';
        EXPECT_FALSE(version.error().empty());
    }
}

TEST(SemanticVersion, OrdersByMajorThenMinorThenPatch) {
    // The extra parentheses keep the macro from taking the commas inside the braces as separators
    // between its arguments.
    EXPECT_LT((SemanticVersion{0, 1, 1}), (SemanticVersion{0, 1, 2}));
    EXPECT_LT((SemanticVersion{0, 1, 9}), (SemanticVersion{0, 2, 0}));
    EXPECT_LT((SemanticVersion{0, 9, 9}), (SemanticVersion{1, 0, 0}));
}

TEST(ReleaseVersion, ReadsEveryPart) {
    // The second hyphen is part of "x-y", and "007" is allowed because the rule on leading zeros
    // does not cover build metadata.
    const auto version = parse_release_version("1.20.3-rc.1.x-y+build.007").value();
    EXPECT_EQ(version.core, (SemanticVersion{1, 20, 3}));
    EXPECT_EQ(version.pre_release, (std::vector<std::string>{"rc", "1", "x-y"}));
    EXPECT_EQ(version.build, "build.007");
}

TEST(ReleaseVersion, RefusesWhatIsNoSemanticVersion) {
    // "1.2.3-" and "1.2.3+" are refused because the separator promises a part and an empty
    // identifier follows.
    for (const char* text :
         {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.2.03", "1.2.x", "v1.2.3", "1.2.3-", "1.2.3-a..b",
          "1.2.3-01", "1.2.3-a_b", "1.2.3+", "1.2.3+a..b", " 1.2.3", "1.2.3 ", "-1.2.3",
          "99999999999999999999.0.0"})
        EXPECT_FALSE(parse_release_version(text)) << text;
    // "0a" and "00a" contain a letter, so they are not numbers and may start with zeros.
    EXPECT_TRUE(parse_release_version("1.2.3-0a.00a+001"));
}

TEST(ReleaseVersion, OrdersByPrecedence) {
    // Each ranks below the next, as in the semantic-versioning rules' own example and beyond.
    const char* ascending[] = {"0.1.0",      "0.1.1-alpha",  "0.1.1-alpha.1", "0.1.1-alpha.beta",
                               "0.1.1-beta", "0.1.1-beta.2", "0.1.1-beta.11", "0.1.1-rc.1",
                               "0.1.1",      "0.1.2",        "0.2.0",         "0.10.0",
                               "1.0.0-0",    "1.0.0-9",      "1.0.0-10",      "1.0.0-A",
                               "1.0.0-a",    "1.0.0",        "2.0.0"};
    // Comparing neighbours in both directions also catches a comparison that always answers
    // "less". Pairs such as beta.2 and beta.11, or 9 and 10, would come out the wrong way round if
    // numbers were compared as plain text.
    for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
        const auto lower = parse_release_version(ascending[i]).value();
        const auto higher = parse_release_version(ascending[i + 1]).value();
        EXPECT_EQ(compare_precedence(lower, higher), std::strong_ordering::less)
            << ascending[i] << " < " << ascending[i + 1];
        EXPECT_EQ(compare_precedence(higher, lower), std::strong_ordering::greater)
            << ascending[i + 1] << " > " << ascending[i];
    }
    EXPECT_EQ(compare_precedence(parse_release_version("1.0.0+a").value(),
                                 parse_release_version("1.0.0+b").value()),
              std::strong_ordering::equal);
    // Build metadata on one side only makes no difference either.
    EXPECT_EQ(compare_precedence(parse_release_version("1.0.0-rc.1+a").value(),
                                 parse_release_version("1.0.0-rc.1").value()),
              std::strong_ordering::equal);
}

} // namespace
} // namespace platform::text
