/*
 * Formats registry values as the text a query prints. value_line builds a line from the name, the
 * type and data_text, which picks a form by value type; query_output then frames finished lines
 * with the key's name. All lines end in CR LF, whatever the platform.
 */
#include "tools/reg/reg_output.h"

#include <cstdio>

namespace reg_tool {
namespace {

using platform::registry::Value;
using platform::registry::ValueType;

constexpr std::string_view separator = "    ";
constexpr std::string_view line_end = "\r\n";

std::string hex_bytes(const Value& value) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    std::string text;
    for (auto byte : value.data) {
        // The high half comes first and zeros are kept, so a byte of 10 prints as "0A".
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

std::string hex_number(std::uint64_t number) {
    // The longest result is "0x" with 16 digits and the closing NUL, 19 characters in all.
    char text[19];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(number));
    return text;
}

std::string decoded_text(const Value& value) {
    return platform::registry::utf16_to_utf8(value.data);
}

} // namespace

std::string data_text(const Value& value) {
    switch (value.type) {
    case ValueType::sz:
    case ValueType::expand_sz: {
        auto text = decoded_text(value);
        // Without a NUL, find gives npos and substr keeps the whole text.
        return text.substr(0, text.find('\0'));
    }
    case ValueType::multi_sz: {
        auto text = decoded_text(value);
        // The NULs that end the list are dropped before joining, or they would show as extra "\0"
        // marks: the characters a, NUL, b, NUL, NUL print as "a\0b". Empty strings at the end of
        // the list vanish with them.
        while (text.ends_with('\0')) {
            text.pop_back();
        }
        std::string joined;
        for (char c : text) {
            if (c == '\0') {
                joined += "\\0";
            } else {
                joined += c;
            }
        }
        return joined;
    }
    case ValueType::dword:
    case ValueType::dword_big_endian:
        // Data that cannot be read as a number of this type is shown as raw bytes instead of being
        // hidden.
        if (auto number = platform::registry::dword_of(value)) {
            return hex_number(*number);
        }
        return hex_bytes(value);
    case ValueType::qword:
        if (auto number = platform::registry::qword_of(value)) {
            return hex_number(*number);
        }
        return hex_bytes(value);
    default:
        return hex_bytes(value);
    }
}

std::string value_line(std::string_view name, const Value& value) {
    std::string line(separator);
    line += name.empty() ? "(Default)" : name;
    line += separator;
    line += platform::registry::type_name(value.type);
    line += separator;
    line += data_text(value);
    line += line_end;
    return line;
}

// Follows the layout of value_line, but is built by hand because there is no value to format.
std::string default_not_set_line() {
    return std::string(separator) + "(Default)" + std::string(separator) + "REG_SZ" +
           std::string(separator) + "(value not set)" + std::string(line_end);
}

std::string query_output(std::string_view key_name, std::string_view lines) {
    std::string output(line_end);
    output += key_name;
    output += line_end;
    // The lines must bring their own line ends; the one added after them makes the closing blank
    // line.
    output += lines;
    output += line_end;
    return output;
}

} // namespace reg_tool
