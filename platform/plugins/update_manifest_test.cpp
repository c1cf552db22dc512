#include "platform/plugins/update_manifest.h"

#include <gtest/gtest.h>

namespace platform::plugins {
namespace {

const std::vector<std::string> keys = {"linux-x86_64-run", "linux-x86_64"};

TEST(UpdatePlatformKeys, NameTheInstallerKindFirst) {
#if defined(__x86_64__)
    EXPECT_EQ(update_platform_keys(), keys);
#else
    EXPECT_TRUE(update_platform_keys()[0].ends_with("-run"));
#endif
}

TEST(UpdateManifest, ReadsEveryAcceptedShape) {
    struct Case {
        const char* json;
        const char* version;
        const char* url;
        const char* signature;
    };
    const Case cases[] = {
        {R"({"version":"1.2.3","url":"https://dl.test/a.run","signature":"c2ln"})", "1.2.3",
         "https://dl.test/a.run", "c2ln"},
        {R"({"name":"v1.2.3","url":"https://dl.test/a","signature":"s"})", "1.2.3",
         "https://dl.test/a", "s"},
        {R"({"version":"vvv2.0.0-rc.1+b7","url":"http://dl.test/a","signature":"s"})",
         "2.0.0-rc.1+b7", "http://dl.test/a", "s"},
        // "version" wins over "name"; other members, notes and dates are not looked at.
        {R"({"version":"1.0.0","name":"junk","notes":7,"pub_date":"never","x":null,
             "url":"https://dl.test/a","signature":"s"})",
         "1.0.0", "https://dl.test/a", "s"},
        // The address is kept as the URL parser serialises it.
        {R"({"version":"1.0.0","url":"HTTPS://DL.test:443/a b","signature":"s"})", "1.0.0",
         "https://dl.test/a%20b", "s"},
        // The installer kind's key comes first, wherever it stands in the object.
        {R"({"version":"1.0.0","platforms":{
             "linux-x86_64":{"url":"https://dl.test/plain","signature":"p"},
             "linux-x86_64-run":{"url":"https://dl.test/run","signature":"r","size":1}},
             "url":"https://dl.test/top","signature":"t"})",
         "1.0.0", "https://dl.test/run", "r"},
        {R"({"version":"1.0.0","platforms":{
             "windows-x86_64-nsis":{"url":"https://dl.test/win","signature":"w"},
             "linux-x86_64":{"url":"https://dl.test/plain","signature":"p"}}})",
         "1.0.0", "https://dl.test/plain", "p"},
        // A first key without both members does not decide.
        {R"({"version":"1.0.0","platforms":{
             "linux-x86_64-run":{"url":"https://dl.test/run"},
             "linux-x86_64":{"url":"https://dl.test/plain","signature":"p"}}})",
         "1.0.0", "https://dl.test/plain", "p"},
        {R"({"version":"1.0.0","platforms":null,"url":"https://dl.test/a","signature":"s"})",
         "1.0.0", "https://dl.test/a", "s"},
    };
    for (const auto& c : cases) {
        const auto entry = parse_update_manifest(c.json, keys);
        ASSERT_TRUE(entry) << c.json << "\n" << entry.error();
        EXPECT_EQ(entry->version_text, c.version) << c.json;
        EXPECT_EQ(entry->url, c.url) << c.json;
        EXPECT_EQ(entry->signature, c.signature) << c.json;
    }
}

TEST(UpdateManifest, RefusesMissingAndMalformedMembers) {
    struct Case {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {"", "the update manifest is not JSON"},
        {"{\"version\":", "the update manifest is not JSON"},
        {R"(["1.0.0"])", "the update manifest is not a JSON object"},
        {R"({"url":"https://dl.test/a","signature":"s"})",
         "the update manifest has no \"version\""},
        {R"({"version":1,"url":"https://dl.test/a","signature":"s"})",
         "\"version\" is not a string"},
        {R"({"version":"1.0","url":"https://dl.test/a","signature":"s"})",
         "\"1.0\" is not a semantic version: it needs three numbers"},
        {R"({"version":"V1.0.0","url":"https://dl.test/a","signature":"s"})",
         "\"V1.0.0\" is not a semantic version: its numbers are decimal without leading zeros"},
        {R"({"version":"1.0.0","url":"https://dl.test/a"})",
         "the update manifest has neither \"platforms\" nor both \"url\" and \"signature\""},
        {R"({"version":"1.0.0","signature":"s"})",
         "the update manifest has neither \"platforms\" nor both \"url\" and \"signature\""},
        {R"({"version":"1.0.0","url":"https://dl.test/a","signature":["s"]})",
         "\"signature\" is not a string"},
        {R"({"version":"1.0.0","platforms":[],"url":"https://dl.test/a","signature":"s"})",
         "\"platforms\" is not an object"},
        // With "platforms" present the top-level members are not a fallback.
        {R"({"version":"1.0.0","platforms":{
             "windows-x86_64":{"url":"https://dl.test/w","signature":"w"}},
             "url":"https://dl.test/a","signature":"s"})",
         "the update manifest has no platform entry for linux-x86_64-run, linux-x86_64"},
        {R"({"version":"1.0.0","platforms":{"linux-x86_64-run":{"url":2,"signature":"s"}}})",
         "platform linux-x86_64-run: \"url\" is not a string"},
        {R"({"version":"1.0.0","url":"not an address","signature":"s"})", nullptr},
        {R"({"version":"1.0.0","url":"file:///etc/passwd","signature":"s"})",
         "the package address \"file:///etc/passwd\" is not http or https"},
    };
    for (const auto& c : cases) {
        const auto entry = parse_update_manifest(c.json, keys);
        ASSERT_FALSE(entry) << c.json;
        if (c.error != nullptr) {
            EXPECT_EQ(entry.error(), c.error) << c.json;
        }
    }
}

} // namespace
} // namespace platform::plugins
