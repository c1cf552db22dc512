/*
 * Reads semantic versions and ranks them. The release parser cuts the text from the back, first
 * the build metadata, then the pre-release part, and reads what is left as three numbers; the
 * plain parser calls it and refuses a result with either extra part. Comparison relies on the
 * parser having refused leading zeros, so versions put together by hand have to keep that rule.
 */
#include "platform/text/semantic_version.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace platform::text {
namespace {

// Empty text is refused here and in the identifier check, which is what rejects the empty parts
// that splitting yields.
bool is_digits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_identifier(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               c == '-';
    });
}

// "0" passes and "01" does not. Reading reports overflow instead of wrapping, so
// 18446744073709551615 is the largest number accepted.
std::optional<std::uint64_t> number_without_leading_zero(std::string_view text) {
    if (!is_digits(text) || (text.size() > 1 && text[0] == '0'))
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Gives at least one part: "" yields one empty part, and "a." yields "a" and an empty one. The
// parts are views into the given text.
std::vector<std::string_view> split_dots(std::string_view text) {
    std::vector<std::string_view> parts;
    while (true) {
        const auto dot = text.find('.');
        parts.push_back(text.substr(0, dot));
        if (dot == std::string_view::npos)
            return parts;
        text.remove_prefix(dot + 1);
    }
}

// Numeric identifiers are compared as text, without conversion: "11" ranks above "2" by its
// length, and at equal length the order of the digits is the order of the numbers.
std::strong_ordering compare_identifiers(const std::string& left, const std::string& right) {
    const bool left_numeric = is_digits(left), right_numeric = is_digits(right);
    if (left_numeric && right_numeric) {
        // Without leading zeros, the longer number is the larger one.
        if (const auto by_length = left.size() <=> right.size(); by_length != 0)
            return by_length;
        return left.compare(right) <=> 0;
    }
    if (left_numeric != right_numeric)
        return left_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
    // Compares by character code, so upper case ranks below lower case: "A" before "a".
    return left.compare(right) <=> 0;
}

} // namespace

std::expected<ReleaseVersion, std::string> parse_release_version(std::string_view text) {
    const auto fail = [&](std::string_view why) {
        return std::unexpected("\"" + std::string(text) +
                               "\" is not a semantic version: " + std::string(why));
    };
    std::string_view rest = text;
    ReleaseVersion version;
    // Has to come before the search for a hyphen, since build metadata may contain one:
    // "1.0.0+a-b" has no pre-release part.
    if (const auto plus = rest.find('+'); plus != std::string_view::npos) {
        for (const auto part : split_dots(rest.substr(plus + 1)))
            if (!is_identifier(part))
                return fail("its build metadata is not dot-separated [0-9A-Za-z-] identifiers");
        version.build = std::string(rest.substr(plus + 1));
        rest = rest.substr(0, plus);
    }
    // Only the first hyphen separates; later ones belong to the identifiers, so "1.0.0-x-y" has
    // the single identifier "x-y".
    if (const auto dash = rest.find('-'); dash != std::string_view::npos) {
        for (const auto part : split_dots(rest.substr(dash + 1))) {
            if (!is_identifier(part) || (is_digits(part) && !number_without_leading_zero(part)))
                return fail("its pre-release part is not dot-separated identifiers without "
                            "leading zeros in numbers");
            version.pre_release.emplace_back(part);
        }
        rest = rest.substr(0, dash);
    }
    const auto numbers = split_dots(rest);
    if (numbers.size() != 3)
        return fail("it needs three numbers");
    std::uint64_t* targets[] = {&version.core.major, &version.core.minor, &version.core.patch};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto number = number_without_leading_zero(numbers[i]);
        if (!number)
            return fail("its numbers are decimal without leading zeros");
        *targets[i] = *number;
    }
    return version;
}

std::expected<SemanticVersion, std::string> parse_semantic_version(std::string_view text) {
    auto version = parse_release_version(text);
    if (!version)
        return std::unexpected(version.error());
    // Only well-formed versions get this far; a malformed text has already been answered with the
    // parser's own error.
    if (!version->pre_release.empty() || !version->build.empty())
        return std::unexpected("\"" + std::string(text) +
                               "\": pre-release and build parts are not supported");
    return version->core;
}

std::strong_ordering compare_precedence(const ReleaseVersion& left, const ReleaseVersion& right) {
    if (const auto core = left.core <=> right.core; core != 0)
        return core;
    // Has to be settled before the lists are compared: a release has an empty list, which the
    // length comparison at the end would rank lowest.
    if (left.pre_release.empty() != right.pre_release.empty())
        return left.pre_release.empty() ? std::strong_ordering::greater
                                        : std::strong_ordering::less;
    const auto count = std::min(left.pre_release.size(), right.pre_release.size());
    for (std::size_t i = 0; i < count; ++i)
        if (const auto order = compare_identifiers(left.pre_release[i], right.pre_release[i]);
            order != 0)
            return order;
    // Reached when the shared identifiers are equal: "alpha" against "alpha.1" compares 1 with 2
    // and ranks lower. Two releases compare 0 with 0 and are equal.
    return left.pre_release.size() <=> right.pre_release.size();
}

} // namespace platform::text
