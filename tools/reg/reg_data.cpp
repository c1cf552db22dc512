/*
 * Converts the /d text of a command into a registry value, choosing the conversion by the
 * command's type. Numbers and hex bytes are checked by local helpers that return nothing on bad
 * text, which value_from_data turns into one shared error message. Multi-strings are split first,
 * and other types pass their text on with the type.
 */
#include "tools/reg/reg_data.h"

#include <limits>
#include <optional>
#include <vector>

namespace reg_tool {
namespace {

using platform::registry::Value;
using platform::registry::ValueType;

constexpr std::string_view usage_hint = "Type \"REG ADD /?\" for usage.\r\n";

std::string invalid_number() {
    return "ERROR: Invalid syntax. Specify valid numeric value for '/d'.\r\n" +
           std::string(usage_hint);
}

// Accepts both letter cases; decimal parsing uses it too and then refuses digits of 10 and more.
std::optional<int> hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return std::nullopt;
}

// Empty text counts as 0. The limit is passed in so that 32-bit and 64-bit values share the same
// code.
std::optional<std::uint64_t> parse_number(std::string_view text, std::uint64_t largest) {
    if (text.empty()) {
        return 0;
    }
    unsigned base = 10;
    // More than two characters are required, so a bare "0x" stays decimal and fails at the 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    std::uint64_t number = 0;
    for (char c : text) {
        const auto digit = hex_digit(c);
        // The limit is tested before multiplying, so number cannot wrap around. With 4294967295 as
        // largest and 429496729 read so far, a digit 5 passes (4294967290 / 10 = 429496729), while
        // a 6 is refused (4294967289 / 10 = 429496728).
        if (!digit || static_cast<unsigned>(*digit) >= base ||
            number > (largest - static_cast<unsigned>(*digit)) / base) {
            return std::nullopt;
        }
        number = number * base + static_cast<unsigned>(*digit);
    }
    return number;
}

// Each pair of digits makes one byte, high half first: "0aFF" gives 0x0A, 0xFF. An odd length is
// refused, and empty text gives no bytes.
std::optional<std::vector<std::uint8_t>> parse_hex_bytes(std::string_view text) {
    if (text.size() % 2 != 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const auto high = hex_digit(text[i]), low = hex_digit(text[i + 1]);
        if (!high || !low) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<std::uint8_t>(*high << 4 | *low));
    }
    return bytes;
}

// Keeps empty parts: "a,,b" at "," gives "a", "", "b", and "a," gives "a", "". Empty text gives no
// parts at all. The separator must not be empty, or start would stop advancing.
std::vector<std::string> split(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts;
    if (text.empty()) {
        return parts;
    }
    for (std::size_t start = 0;;) {
        const auto end = text.find(separator, start);
        // For the last part end is npos, and substr cuts the oversized length at the end of the
        // text.
        parts.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + separator.size();
    }
}

} // namespace

std::expected<Value, std::string> value_from_data(const RegCommand& command) {
    const auto& data = command.data;
    switch (command.type) {
    case ValueType::multi_sz: {
        // The default is a backslash followed by the digit 0, two characters, not a NUL byte.
        const std::string separator =
            command.separator ? std::string(1, *command.separator) : std::string("\\0");
        return platform::registry::multi_string_value(split(data, separator));
    }
    case ValueType::dword:
    case ValueType::dword_big_endian: {
        const auto number = parse_number(data, std::numeric_limits<std::uint32_t>::max());
        if (!number) {
            return std::unexpected(invalid_number());
        }
        // The cast loses nothing, since parse_number was given the 32-bit maximum.
        const auto dword = static_cast<std::uint32_t>(*number);
        return command.type == ValueType::dword ? platform::registry::dword_value(dword)
                                                : platform::registry::dword_big_endian_value(dword);
    }
    case ValueType::qword: {
        const auto number = parse_number(data, std::numeric_limits<std::uint64_t>::max());
        if (!number) {
            return std::unexpected(invalid_number());
        }
        return platform::registry::qword_value(*number);
    }
    case ValueType::binary: {
        auto bytes = parse_hex_bytes(data);
        if (!bytes) {
            return std::unexpected(invalid_number());
        }
        return platform::registry::binary_value(*bytes);
    }
    default:
        return platform::registry::string_value(data, command.type);
    }
}

} // namespace reg_tool
