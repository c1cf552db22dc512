/*
 * Finds the state flags by scanning lines, without following the manifest's nested blocks. A
 * matching line whose value does not parse is passed over, so a later one can still supply the
 * number.
 */
#include "companion/src/games/steam_manifest.h"

#include "companion/src/games/text_lines.h"

#include <charconv>

namespace tindleway::games {
namespace {

std::optional<std::uint64_t> parse_flags(std::string_view value) {
    // std::from_chars takes no plus sign, so one is removed here; "++4" then fails the digit test.
    if (value.starts_with('+')) {
        value.remove_prefix(1);
    }
    if (value.empty() || value.front() < '0' || value.front() > '9') {
        return std::nullopt;
    }
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The end check refuses leftovers such as the "x4" of "0x4", and the error covers numbers
    // beyond 64 bits.
    if (error != std::errc{} || end != value.data() + value.size()) {
        return std::nullopt;
    }
    return number;
}

// Quotes need not pair up: 4 and """4""" both give 4.
std::string_view without_quotes_around(std::string_view value) {
    while (value.starts_with('"')) {
        value.remove_prefix(1);
    }
    while (value.ends_with('"')) {
        value.remove_suffix(1);
    }
    return value;
}

} // namespace

std::optional<std::uint64_t> find_state_flags(std::string_view manifest) {
    constexpr std::string_view flags_key = "\"StateFlags\"";
    Lines lines(manifest);
    while (auto line = lines.next()) {
        const std::string_view trimmed = trim_white_space(*line);
        if (!trimmed.starts_with(flags_key)) {
            continue;
        }
        const std::string_view value =
            without_quotes_around(trim_white_space(trimmed.substr(flags_key.size())));
        if (auto flags = parse_flags(value)) {
            return flags;
        }
    }
    return std::nullopt;
}

} // namespace tindleway::games
