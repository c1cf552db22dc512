#pragma once

#include <compare>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace platform::plugins {

/// A semantic version (2.0.0) with its pre-release identifiers and build metadata.
struct ReleaseVersion {
    std::uint64_t major = 0, minor = 0, patch = 0;
    /// Dot-separated identifiers after "-"; empty for a release.
    std::vector<std::string> pre_release;
    /// The text after "+"; it takes no part in precedence.
    std::string build;
};

/// Reads "MAJOR.MINOR.PATCH[-PRE.RELEASE][+BUILD]"; an error text for anything else.
std::expected<ReleaseVersion, std::string> parse_release_version(std::string_view text);

/// Semantic-version precedence: the numbers in order; a pre-release ranks below its release;
/// pre-release identifiers compare one by one, numeric ones as numbers and below alphanumeric
/// ones, and a longer list ranks higher when the shorter is its start. Build metadata is ignored.
std::strong_ordering compare_precedence(const ReleaseVersion& left, const ReleaseVersion& right);

} // namespace platform::plugins
