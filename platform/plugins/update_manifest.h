#pragma once

#include "platform/text/semantic_version.h"

#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::plugins {

/// The release that an update manifest offers to this platform.
struct ManifestEntry {
    /// The version text with its leading "v"s removed.
    std::string version_text;
    text::ReleaseVersion version;
    /// The package's address, serialised.
    std::string url;
    /// The base64 text of the package's minisign signature file.
    std::string signature;
};

/// The platform keys a manifest is searched for, in order: operating system, architecture and
/// installer kind ("linux-x86_64-run"), then operating system and architecture.
std::vector<std::string> update_platform_keys();

/// Reads a manifest: "version" (or "name"), then the entry of the first platform key present in
/// "platforms" with both "url" and "signature", or the top-level "url" and "signature" when
/// there is no "platforms". The error says what is missing or malformed.
std::expected<ManifestEntry, std::string>
parse_update_manifest(std::string_view json_text, std::span<const std::string> platform_keys);

} // namespace platform::plugins
