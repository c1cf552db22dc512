/*
 * Checks the parsed site address, the same-site comparison and the path filter, the last two
 * against tables of accepted and refused inputs. The comparison table builds its addresses around
 * site_host(), while the path table needs no site host. A failing row prints its own text, so a
 * new rule can be covered by adding a row.
 */
#include "companion/src/build_settings.h"
#include "companion/src/rules/site_address.h"

#include <gtest/gtest.h>
#include <string>

namespace tindleway {
namespace {

using namespace std::string_literals;

// The cases follow the build's own site address, so they hold for any TINDLEWAY_SITE.
std::string site_host() {
    // Copies the host into an owned string, since the Url returned by site_address() is a
    // temporary that ends with this statement.
    return std::string(*site_address().host());
}

TEST(SiteAddress, IsTheBuiltInAddressParsed) {
    const auto site = site_address();
    EXPECT_EQ(site.scheme(), "https");
    EXPECT_EQ(site.port(), std::nullopt);
    // Parsing gives an address without a path the root path, so href() ends in a slash that
    // build::site lacks.
    EXPECT_EQ(site.href(), std::string(build::site) + "/");
}

TEST(SiteAddressDeathTest, AnAddressThatDoesNotParseStopsTheProcess) {
    // The text has no scheme, so it could only be read relative to a base address, and none is
    // given.
    EXPECT_DEATH(parse_site_address("tindleway.test"),
                 "TINDLEWAY_SITE is a full address: .*base address");
}

TEST(SiteAddress, IsSameSite) {
    const std::string host = site_host();
    std::string upper = host;
    for (char& c : upper) {
        // std::toupper is undefined for negative values, which a plain char can hold, so the byte
        // goes through unsigned char first.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    struct Case {
        std::string address;
        bool same;
    };
    const Case cases[] = {
        {"https://" + host, true},
        {"https://" + host + "/app/chat?in=window#top", true},
        {"https://www." + host + "/", true},
        {"HTTPS://WWW." + upper + "/", true},
        {"https://user:pass@" + host + "/", true},
        {"https://" + host + ":443/", true},
        {"https://www.www." + host + "/", false},
        {"https://" + host + ":8443/", false},
        {"https://" + host + ":80/", false},
        {"http://" + host + "/", false},
        {"http://" + host + ":443/", false},
        {"wss://" + host + "/", false},
        {"https://sub." + host + "/", false},
        {"https://evil" + host + "/", false},
        {"https://www" + host + "/", false},
        {"https://" + host + ".elsewhere.test/", false},
        {"https://" + host + "./", false},
        {"https://elsewhere.test/", false},
        {"mailto:someone@" + host, false},
    };
    for (const auto& c : cases) {
        const auto url = platform::url::parse(c.address);
        ASSERT_TRUE(url) << c.address;
        EXPECT_EQ(is_same_site(*url), c.same) << c.address;
    }
}

TEST(SiteAddress, SitePath) {
    struct Case {
        std::string text;
        bool accepted;
    };
    // Holds 256 letters in 512 bytes. With "/" in front that is 513 bytes, one over the limit
    // although far fewer letters; dropping one whole letter with substr(2) leaves 511.
    std::string two_byte_letters;
    for (int i = 0; i < 256; ++i) {
        two_byte_letters += "\xC3\xA9";
    }
    // Percent-encoded control characters pass while raw ones fail, including the two-byte U+0085
    // and U+009F. The s suffix keeps the zero byte inside its text; without it the row would
    // shrink to "/a". The last two rows are not valid UTF-8.
    const Case cases[] = {
        {"/", true},
        {"/app/chat", true},
        {"/a/../../b?q=1&r=%2F", true},
        {"/%09tab/%0Aline", true},
        {"/caf\xC3\xA9/\xE2\x98\x83", true},
        {"/" + std::string(511, 'a'), true},
        {"/" + two_byte_letters.substr(2), true},
        {"", false},
        {"//elsewhere.test/", false},
        {"app/chat", false},
        {"https://elsewhere.test/", false},
        {"/" + std::string(512, 'a'), false},
        {"/" + two_byte_letters, false},
        {"/a\tb", false},
        {"/a\nb", false},
        {"/a\0b"s, false},
        {"/a\x7f", false},
        {"/a\xC2\x85", false},
        {"/a\xC2\x9F", false},
        {"/a\\b", false},
        {"/\\elsewhere.test", false},
        {"/a\xFF", false},
        {"/a\xC3", false},
    };
    for (const auto& c : cases) {
        const auto result = site_path(c.text);
        ASSERT_EQ(result.has_value(), c.accepted) << testing::PrintToString(c.text);
        if (result) {
            // The text itself comes back, neither resolved nor normalised.
            EXPECT_EQ(result->data(), c.text.data());
            EXPECT_EQ(*result, c.text);
        }
    }
}

} // namespace
} // namespace tindleway
