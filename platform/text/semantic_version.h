#pragma once

#include <compare>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace platform::text {

/// A semantic version without pre-release or build part.
struct SemanticVersion {
    std::uint64_t major = 0, minor = 0, patch = 0;
    friend auto operator<=>(const SemanticVersion&, const SemanticVersion&) = default;
};

/// Reads "MAJOR.MINOR.PATCH": decimal numbers without leading zeros; an error text for anything
/// else, a pre-release or build part included.
std::expected<SemanticVersion, std::string> parse_semantic_version(std::string_view text);

/// A semantic version (2.0.0) with its pre-release identifiers and build metadata, as releases
/// are named.
struct ReleaseVersion {
    SemanticVersion core;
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

} // namespace platform::text
