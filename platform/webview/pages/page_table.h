#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::webview {

/// One compiled-in page file, stored compressed with brotli.
struct CompiledPage {
    /// The path it is served under, with its leading "/" ("/index.html").
    std::string_view path;
    /// Its media type ("text/html", "text/javascript", ...).
    std::string_view mime_type;
    /// The file's bytes, compressed with brotli at build time.
    std::span<const std::uint8_t> brotli;
};

/// The inline-script hashes recorded for one HTML page.
struct InlineScriptHashes {
    /// The page's served path ("/index.html").
    std::string_view page;
    std::vector<std::string_view> hashes;
};

/// The compiled-in pages and, for the page security policy, the script hashes the build recorded:
/// each a quoted "sha256-" text of 53 characters.
struct PageTable {
    std::vector<CompiledPage> pages;
    std::vector<std::string_view> script_hashes;
    std::vector<InlineScriptHashes> inline_script_hashes;

    /// The page served under exactly that path, or null.
    const CompiledPage* find(std::string_view path) const;
};

/// The page's file as it was before compression; empty when the stored data is damaged.
std::string decompress(const CompiledPage& page);

} // namespace platform::webview
