/*
 * Checks the compiled-in page table by decompressing its files and looking into their bytes. Files
 * are found by path and compared with their expected types, picture sizes and format marks. The
 * HTML pages are also searched for script that is not loaded from a file of its own, since the
 * page policy would refuse it.
 */
#include "companion/src/startup/compiled_pages.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <regex>
#include <string>

namespace tindleway {
namespace {

std::string page(std::string_view path) {
    // The table is built on the first call and kept for later ones. An unknown path gives an empty
    // string, which fails the callers' checks instead of dereferencing null.
    static const auto table = compiled_pages();
    const auto* found = table.find(path);
    return found ? platform::webview::decompress(*found) : std::string();
}

// Reads up to four bytes, highest first: 0x02 0x80 gives 2 * 256 + 128 = 640. The cast keeps bytes
// above 0x7f from turning negative, and at() throws when the range runs past the end.
std::uint32_t big_endian(const std::string& bytes, std::size_t at, std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        value = value << 8 | std::uint8_t(bytes.at(at + i));
    }
    return value;
}

// The frame size from a JPEG's first start-of-frame marker.
std::pair<std::uint32_t, std::uint32_t> jpeg_size(const std::string& jpeg) {
    // Begins after the two-byte start-of-image marker. The bound keeps the furthest read below, at
    // + 8, inside the data.
    for (std::size_t at = 2; at + 9 < jpeg.size();) {
        if (std::uint8_t(jpeg[at]) != 0xff) {
            return {0, 0};
        }
        const std::uint8_t marker = jpeg[at + 1];
        // After the two marker bytes come a two-byte length and one precision byte, so the height
        // lies at offset 5 and the width at 7. The pair is returned width first.
        if (marker >= 0xc0 && marker <= 0xc3) {
            return {big_endian(jpeg, at + 7, 2), big_endian(jpeg, at + 5, 2)};
        }
        // The segment length counts its own two bytes but not the marker, so a length of 16 at
        // offset 2 leads to offset 20.
        at += 2 + big_endian(jpeg, at + 2, 2);
    }
    return {0, 0};
}

TEST(LocalPageFiles, HoldTheLocalPagesWithTheirTypes) {
    const auto table = compiled_pages();
    const std::pair<std::string_view, std::string_view> files[] = {
        {"/index.html", "text/html"},     {"/shell.css", "text/css"},
        {"/shell.js", "text/javascript"}, {"/wordmark.png", "image/png"},
        {"/splash.jpg", "image/jpeg"},    {"/figtree.woff2", "font/woff2"},
        {"/toast.html", "text/html"},     {"/toast.css", "text/css"},
        {"/toast.js", "text/javascript"}, {"/toast-logo.png", "image/png"},
    };
    for (auto [path, type] : files) {
        const auto* found = table.find(path);
        ASSERT_NE(found, nullptr) << path;
        EXPECT_EQ(found->mime_type, type) << path;
        EXPECT_FALSE(platform::webview::decompress(*found).empty()) << path;
    }
}

TEST(LocalPageFiles, PicturesAndFontHaveTheirFormatsAndSizes) {
    const std::string wordmark = page("/wordmark.png");
    // The PNG header chunk comes first, with the width in bytes 16 to 19 and the height in 20 to
    // 23, so more than 24 bytes make both reads valid.
    ASSERT_GT(wordmark.size(), 24u);
    EXPECT_EQ(wordmark.substr(1, 3), "PNG");
    EXPECT_EQ(big_endian(wordmark, 16, 4), 640u);
    EXPECT_EQ(big_endian(wordmark, 20, 4), 183u);

    const std::string splash = page("/splash.jpg");
    ASSERT_GT(splash.size(), 2u);
    EXPECT_EQ(big_endian(splash, 0, 2), 0xffd8u);
    EXPECT_EQ(jpeg_size(splash), std::make_pair(1671u, 941u));

    EXPECT_EQ(page("/figtree.woff2").substr(0, 4), "wOF2");

    // The pop-up emblem: 96 x 96, colour with alpha (PNG colour type 6).
    const std::string logo = page("/toast-logo.png");
    ASSERT_GT(logo.size(), 26u);
    EXPECT_EQ(logo.substr(1, 3), "PNG");
    EXPECT_EQ(big_endian(logo, 16, 4), 96u);
    EXPECT_EQ(big_endian(logo, 20, 4), 96u);
    EXPECT_EQ(std::uint8_t(logo[25]), 6u);
}

// The page security policy admits only the scripts whose hashes the build recorded.
TEST(LocalPageFiles, TheLocalPagesHaveNoInlineScript) {
    const std::pair<std::string_view, std::string_view> pages[] = {
        {"/index.html", R"(<script src="shell.js" defer>)"},
        {"/toast.html", R"(<script src="toast.js" defer>)"},
    };
    // Matches a whole opening tag, so comparing it with the expected text also catches a tag
    // without src or with other attributes.
    const std::regex script_tag(R"(<script\b[^>]*>)");
    for (auto [path, only_script] : pages) {
        const std::string html = page(path);
        int scripts = 0;
        for (std::sregex_iterator it(html.begin(), html.end(), script_tag), end; it != end; ++it) {
            EXPECT_EQ(it->str(), only_script) << path;
            ++scripts;
        }
        EXPECT_EQ(scripts, 1) << path;
        // Looks for event handler attributes in either letter case, such as " onclick=", which
        // would count as inline script.
        EXPECT_FALSE(std::regex_search(html, std::regex(R"(\son[a-z]+\s*=)", std::regex::icase)))
            << path;
        EXPECT_EQ(html.find("javascript:"), std::string::npos) << path;
    }

    const auto table = compiled_pages();
    EXPECT_EQ(table.script_hashes.size(), 2u);
}

} // namespace
} // namespace tindleway
