#pragma once

#include <compare>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace platform::text {

/// A semantic version without pre-release or build part.
struct SemanticVersion {
    std::uint64_t major = 0, minor = 0, patch = 0;
    friend auto operator<=>(const SemanticVersion&, const SemanticVersion&) = default;
};

/// Reads "MAJOR.MINOR.PATCH": decimal numbers without leading zeros; an error text for anything
/// else, a pre-release or build part included.
std::expected<SemanticVersion, std::string> parse_semantic_version(std::string_view text);

} // namespace platform::text
