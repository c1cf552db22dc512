#include "platform/url/url.h"

#include <gtest/gtest.h>

namespace platform::url {
namespace {

TEST(Url, PartsAreReadFromTheSerialisation) {
    const auto url = parse("HTTPS://User:Pa%73s@Example.COM:8443/a/../b/c?q=1#frag");
    ASSERT_TRUE(url) << url.error();
    EXPECT_EQ(url->href(), "https://User:Pa%73s@example.com:8443/b/c?q=1#frag");
    EXPECT_EQ(url->scheme(), "https");
    EXPECT_EQ(url->username(), "User");
    EXPECT_EQ(url->password(), "Pa%73s");
    EXPECT_EQ(url->host(), "example.com");
    EXPECT_EQ(url->port(), 8443);
    EXPECT_EQ(url->path(), "/b/c");
    EXPECT_EQ(url->query(), "q=1");
    EXPECT_EQ(url->fragment(), "frag");
    EXPECT_EQ(url->origin(), "https://example.com:8443");
    EXPECT_TRUE(url->is_special());
    EXPECT_FALSE(url->has_opaque_path());
}

TEST(Url, AbsentAndEmptyPartsDiffer) {
    const auto none = parse("mailto:someone@example.com");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->host(), std::nullopt);
    EXPECT_EQ(none->query(), std::nullopt);
    EXPECT_EQ(none->fragment(), std::nullopt);
    EXPECT_TRUE(none->has_opaque_path());
    EXPECT_EQ(none->path(), "someone@example.com");

    const auto empty = parse("file:///tmp/x?#");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->host(), "");
    EXPECT_EQ(empty->query(), "");
    EXPECT_EQ(empty->fragment(), "");
    EXPECT_EQ(empty->username(), "");
    EXPECT_EQ(empty->password(), "");
}

TEST(Url, DefaultPortsAreDroppedAndFilledBackIn) {
    struct Case {
        std::string_view input;
        std::optional<std::uint16_t> port, effective;
    };
    const Case cases[] = {
        {"https://a.test:443/", std::nullopt, 443},
        {"https://a.test:0443/", std::nullopt, 443},
        {"http://a.test:80/", std::nullopt, 80},
        {"https://a.test:80/", 80, 80},
        {"ws://a.test/", std::nullopt, 80},
        {"ftp://a.test:21/", std::nullopt, 21},
        {"sc://a.test:443/", 443, 443},
        {"sc://a.test/", std::nullopt, std::nullopt},
        {"file:///x", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto url = parse(c.input);
        ASSERT_TRUE(url) << c.input;
        EXPECT_EQ(url->port(), c.port) << c.input;
        EXPECT_EQ(effective_port(*url), c.effective) << c.input;
    }
}

TEST(Url, TakesAnyBytes) {
    using namespace std::string_literals;
    const auto nul = parse("https://a.test/x\0y"s);
    ASSERT_TRUE(nul);
    EXPECT_EQ(nul->path(), "/x%00y");
    // Ill-formed UTF-8 reads as U+FFFD, as decoding the bytes would.
    const auto broken = parse("https://a.test/\xC3(\xFF?\xE2\x82");
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->href(), "https://a.test/%EF%BF%BD(%EF%BF%BD?%EF%BF%BD%EF%BF%BD");
    EXPECT_FALSE(parse("https://\xFF.test/"));
    EXPECT_FALSE(parse("https://a%FF.test/"));
    const auto long_path = parse("https://a.test/" + std::string(1 << 20, '\x80'));
    ASSERT_TRUE(long_path);
    EXPECT_EQ(long_path->path().size(), 1 + 9 * (1u << 20));
    EXPECT_FALSE(parse(std::string(1 << 20, '\0')));
}

TEST(Url, ADefaultConstructedUrlIsNoBase) {
    const Url empty;
    EXPECT_FALSE(parse("/path", &empty));
    EXPECT_EQ(parse("https://a.test/x", &empty)->href(), "https://a.test/x");
}

TEST(Url, DomainToAsciiHonoursStrictness) {
    EXPECT_EQ(domain_to_ascii("B\xC3\xBC"
                              "cher.Example"),
              "xn--bcher-kva.example");
    EXPECT_EQ(domain_to_ascii("a_b.test"), "a_b.test");
    EXPECT_FALSE(domain_to_ascii("a_b.test", true));
    EXPECT_FALSE(domain_to_ascii("a..b", true));
    EXPECT_EQ(domain_to_ascii("a..b"), "a..b");
    EXPECT_FALSE(domain_to_ascii(""));
}

} // namespace
} // namespace platform::url
