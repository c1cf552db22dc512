#include "platform/plugins/version_precedence.h"

#include <gtest/gtest.h>

namespace platform::plugins {
namespace {

TEST(ReleaseVersion, ReadsEveryPart) {
    const auto version = parse_release_version("1.20.3-rc.1.x-y+build.007").value();
    EXPECT_EQ(version.major, 1u);
    EXPECT_EQ(version.minor, 20u);
    EXPECT_EQ(version.patch, 3u);
    EXPECT_EQ(version.pre_release, (std::vector<std::string>{"rc", "1", "x-y"}));
    EXPECT_EQ(version.build, "build.007");
}

TEST(ReleaseVersion, RefusesWhatIsNoSemanticVersion) {
    for (const char* text :
         {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.2.03", "1.2.x", "v1.2.3", "1.2.3-", "1.2.3-a..b",
          "1.2.3-01", "1.2.3-a_b", "1.2.3+", "1.2.3+a..b", " 1.2.3", "1.2.3 ", "-1.2.3",
          "99999999999999999999.0.0"})
        EXPECT_FALSE(parse_release_version(text)) << text;
    EXPECT_TRUE(parse_release_version("1.2.3-0a.00a+001"));
}

TEST(ReleaseVersion, OrdersByPrecedence) {
    // Each ranks below the next, as in the semantic-versioning rules' own example and beyond.
    const char* ascending[] = {"0.1.0",      "0.1.1-alpha",  "0.1.1-alpha.1", "0.1.1-alpha.beta",
                               "0.1.1-beta", "0.1.1-beta.2", "0.1.1-beta.11", "0.1.1-rc.1",
                               "0.1.1",      "0.1.2",        "0.2.0",         "0.10.0",
                               "1.0.0-0",    "1.0.0-9",      "1.0.0-10",      "1.0.0-A",
                               "1.0.0-a",    "1.0.0",        "2.0.0"};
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
    EXPECT_EQ(compare_precedence(parse_release_version("1.0.0-rc.1+a").value(),
                                 parse_release_version("1.0.0-rc.1").value()),
              std::strong_ordering::equal);
}

} // namespace
} // namespace platform::plugins
