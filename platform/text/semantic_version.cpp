#include "platform/text/semantic_version.h"

#include <charconv>

namespace platform::text {
namespace {

/// Reads one number up to the next '.' or the end, leaving the rest in text.
std::expected<std::uint64_t, std::string> take_number(std::string_view& text,
                                                      std::string_view what) {
    const auto end = text.find('.');
    const auto digits = text.substr(0, end);
    std::uint64_t value = 0;
    const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || (digits.size() > 1 && digits[0] == '0') ||
        stop != digits.data() + digits.size() || error != std::errc())
        return std::unexpected(std::string(what) +
                               " version is not a number without leading zeros");
    text.remove_prefix(end == std::string_view::npos ? text.size() : end);
    return value;
}

} // namespace

std::expected<SemanticVersion, std::string> parse_semantic_version(std::string_view text) {
    const std::string_view whole = text;
    if (text.find_first_of("-+") != std::string_view::npos)
        return std::unexpected("\"" + std::string(whole) +
                               "\": pre-release and build parts are not supported");
    SemanticVersion version;
    std::uint64_t* parts[] = {&version.major, &version.minor, &version.patch};
    const char* names[] = {"major", "minor", "patch"};
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (!text.starts_with('.'))
                return std::unexpected("\"" + std::string(whole) + "\" has no " + names[i] +
                                       " version");
            text.remove_prefix(1);
        }
        const auto number = take_number(text, names[i]);
        if (!number)
            return std::unexpected("\"" + std::string(whole) + "\": " + number.error());
        *parts[i] = *number;
    }
    if (!text.empty())
        return std::unexpected("\"" + std::string(whole) + "\" has more than three parts");
    return version;
}

} // namespace platform::text
