/*
 * Checks a compiled-in set of fixture pages against the source files under FIXTURE_PAGES. The
 * tests cover the round trip through decompression, exact-path lookup, the recorded script hashes
 * and the handling of damaged data. Each test takes its own table from fixture_pages, so none
 * depends on another having run.
 */
#include "platform/crypto/base64.h"
#include "platform/crypto/sha256.h"
#include "platform/webview/pages/page_table.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace platform::webview {

// Declared outside the unnamed namespace so that it links to a definition elsewhere.
PageTable fixture_pages();

namespace {

// The served path is appended as it is, so its leading "/" separates directory and file. A file
// that cannot be opened reads as an empty string.
std::string fixture_file(std::string_view path) {
    std::ifstream in(std::string(FIXTURE_PAGES) + std::string(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string expected_hash(std::string_view text_with_line_feeds) {
    return "'sha256-" + crypto::base64(crypto::sha256(text_with_line_feeds)) + "'";
}

TEST(CompiledPages, EveryFileRoundTripsWithItsMediaType) {
    const auto table = fixture_pages();
    struct Case {
        std::string_view path, type;
    };
    const Case cases[] = {
        {"/app.js", "text/javascript"},   {"/data.json", "application/json"},
        {"/img/dot.png", "image/png"},    {"/index.html", "text/html"},
        {"/later.js", "text/javascript"}, {"/style.css", "text/css"},
    };
    ASSERT_EQ(table.pages.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto* page = table.find(cases[i].path);
        ASSERT_NE(page, nullptr) << cases[i].path;
        EXPECT_EQ(page, &table.pages[i]) << "pages are in path order";
        EXPECT_EQ(page->mime_type, cases[i].type);
        const auto original = fixture_file(cases[i].path);
        // Without this check a missing fixture file would read as empty and match a page that
        // failed to decompress.
        ASSERT_FALSE(original.empty());
        EXPECT_EQ(decompress(*page), original) << cases[i].path;
    }
}

TEST(CompiledPages, FindNeedsTheExactServedPath) {
    const auto table = fixture_pages();
    for (std::string_view path : {"", "/", "index.html", "/INDEX.HTML", "/index.html/", "/img",
                                  "/img/", "/missing.js", "/index.html?x=1"})
        EXPECT_EQ(table.find(path), nullptr) << path;
}

TEST(CompiledPages, ScriptHashesAreTakenOverTheLineFeedForm) {
    const auto table = fixture_pages();
    // If the fixture lost its CRLF line ends, the hash check below would pass without proving any
    // conversion.
    ASSERT_NE(fixture_file("/app.js").find("\r\n"), std::string::npos) << "fixture has CRLF";
    ASSERT_EQ(table.script_hashes.size(), 2u);
    EXPECT_EQ(table.script_hashes[0],
              expected_hash("const greeting = \"hello\";\nconsole.log(greeting);\n"));
    // This file is hashed exactly as it lies on disk, so it must have no CRLF.
    EXPECT_EQ(table.script_hashes[1], expected_hash(fixture_file("/later.js")));
    // 53 is 8 characters for the opening quote and "sha256-", 44 for the base64 of 32 bytes, and 1
    // for the closing quote.
    for (auto hash : table.script_hashes)
        EXPECT_EQ(hash.size(), 53u);
}

TEST(CompiledPages, EachHtmlPageHasAnEmptyInlineScriptList) {
    const auto table = fixture_pages();
    ASSERT_EQ(table.inline_script_hashes.size(), 1u);
    EXPECT_EQ(table.inline_script_hashes[0].page, "/index.html");
    EXPECT_TRUE(table.inline_script_hashes[0].hashes.empty());
}

TEST(CompiledPages, DamagedEntriesDecompressToEmpty) {
    const auto table = fixture_pages();
    const auto& good = *table.find("/index.html");
    const std::vector<std::uint8_t> stored(good.brotli.begin(), good.brotli.end());

    auto truncated = stored;
    truncated.resize(stored.size() / 2);
    auto trailing = stored;
    trailing.push_back(0);
    // Flips bits in every third byte from index 1 on, leaving the first byte and the length as
    // they were.
    std::vector<std::uint8_t> flipped = stored;
    for (std::size_t i = 1; i < flipped.size(); i += 3)
        flipped[i] ^= 0xa5;
    std::vector<std::uint8_t> garbage(64, 0xff);

    for (const auto* bytes : {&truncated, &trailing, &flipped, &garbage}) {
        // The page only views the bytes, so the vectors above must outlive it.
        const CompiledPage damaged{"/index.html", "text/html", *bytes};
        EXPECT_EQ(decompress(damaged), "");
    }
    EXPECT_EQ(decompress(CompiledPage{"/x", "text/html", {}}), "");
}

} // namespace
} // namespace platform::webview
