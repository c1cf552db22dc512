/*
 * Converts between numbers, UTF-8 text or raw bytes and the typed byte data that a registry value
 * holds. Text is stored as little-endian UTF-16 with zero terminators, and numbers in the byte
 * order of their type. Builders and readers share helpers for code points and byte order, and one
 * table serves both directions between types and names. Ill-formed text does not fail a conversion
 * but turns into U+FFFD.
 */
#include "platform/registry/value.h"

#include <array>
#include <utility>

namespace platform::registry {
namespace {

constexpr char32_t replacement_character = 0xFFFD;

// The first byte marks the length and each further byte carries six bits: U+20AC becomes E2 82 AC.
// Surrogates are not checked here, so callers must replace them first.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void append_utf16(std::vector<std::uint8_t>& out, char32_t c) {
    const auto unit = [&out](std::uint32_t u) {
        out.push_back(static_cast<std::uint8_t>(u & 0xFF));
        out.push_back(static_cast<std::uint8_t>(u >> 8));
    };
    if (c < 0x10000) {
        unit(c);
    } else {
        // The remaining 20 bits are split into two surrogates of ten each: U+1F600 leaves 0xF600,
        // which gives D83D and DE00, stored as 3D D8 00 DE.
        c -= 0x10000;
        unit(0xD800 | (c >> 10));
        unit(0xDC00 | (c & 0x3FF));
    }
}

// Decodes one UTF-8 sequence at `at`, advancing past it; an ill-formed sequence yields U+FFFD
// and advances past its longest valid prefix, as the Unicode standard recommends.
char32_t next_code_point(std::string_view text, std::size_t& at) {
    // The caller must make sure that `at` is inside the text. This byte is consumed even when it
    // is invalid, which keeps the caller's loop moving.
    const auto lead = static_cast<std::uint8_t>(text[at++]);
    if (lead < 0x80) {
        return lead;
    }
    int length = 0;
    char32_t c = 0;
    // Range for the byte after the lead. Some leads narrow it: E0 and F0 to shut out overlong
    // forms, ED to shut out surrogates, F4 to stay at or below U+10FFFF.
    std::uint8_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 1, c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 2, c = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 3, c = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return replacement_character;
    }
    for (int i = 0; i < length; ++i) {
        if (at >= text.size()) {
            return replacement_character;
        }
        const auto byte = static_cast<std::uint8_t>(text[at]);
        // On a mismatch `at` stays on the offending byte, which is then decoded afresh: E2 82 41
        // gives U+FFFD followed by "A".
        if (byte < low || byte > high) {
            return replacement_character;
        }
        low = 0x80, high = 0xBF;
        c = (c << 6) | (byte & 0x3F);
        ++at;
    }
    return c;
}

std::vector<std::uint8_t> little_endian(std::uint64_t number, std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(number >> (8 * i));
    }
    return bytes;
}

std::uint64_t read_little_endian(std::span<const std::uint8_t> bytes) {
    std::uint64_t number = 0;
    // Starts with the last byte, the most significant one. Testing before the decrement lets the
    // unsigned index stop after 0.
    for (std::size_t i = bytes.size(); i-- > 0;) {
        number = (number << 8) | bytes[i];
    }
    return number;
}

constexpr std::array<std::pair<ValueType, std::string_view>, 9> type_names{{
    {ValueType::none, "REG_NONE"},
    {ValueType::sz, "REG_SZ"},
    {ValueType::expand_sz, "REG_EXPAND_SZ"},
    {ValueType::binary, "REG_BINARY"},
    {ValueType::dword, "REG_DWORD"},
    {ValueType::dword_big_endian, "REG_DWORD_BIG_ENDIAN"},
    {ValueType::link, "REG_LINK"},
    {ValueType::multi_sz, "REG_MULTI_SZ"},
    {ValueType::qword, "REG_QWORD"},
}};

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    // Only A to Z are folded, so the result does not depend on the locale.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string utf16_to_utf8(std::span<const std::uint8_t> utf16le) {
    std::string out;
    out.reserve(utf16le.size() / 2);
    // An odd last byte belongs to no unit and is dropped.
    const std::size_t units = utf16le.size() / 2;
    const auto unit_at = [&](std::size_t i) -> char32_t {
        return utf16le[2 * i] | (static_cast<char32_t>(utf16le[2 * i + 1]) << 8);
    };
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t unit = unit_at(i);
        // The bounds check must come before the look at the next unit. D83D followed by DE00 gives
        // 0x10000 + 0xF400 + 0x200, which is U+1F600; a surrogate without its partner becomes
        // U+FFFD.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units && unit_at(i + 1) >= 0xDC00 &&
            unit_at(i + 1) <= 0xDFFF) {
            append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (unit_at(i + 1) - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            append_utf8(out, replacement_character);
        } else {
            append_utf8(out, unit);
        }
    }
    // Zero units are converted like others, so a stored string's terminator ends up in the result
    // as a trailing zero character.
    return out;
}

std::vector<std::uint8_t> utf8_to_utf16(std::string_view utf8) {
    std::vector<std::uint8_t> out;
    // Enough for any input, as no UTF-8 byte yields more than two bytes of UTF-16.
    out.reserve(utf8.size() * 2);
    for (std::size_t at = 0; at < utf8.size();) {
        append_utf16(out, next_code_point(utf8, at));
    }
    return out;
}

Value string_value(std::string_view text, ValueType type) {
    Value value{type, utf8_to_utf16(text)};
    // The terminator is part of the data: "a" is stored as 61 00 00 00, and an empty text as two
    // zero bytes.
    value.data.insert(value.data.end(), 2, 0);
    return value;
}

Value multi_string_value(std::span<const std::string> strings) {
    Value value{ValueType::multi_sz, {}};
    for (const auto& string : strings) {
        const auto units = utf8_to_utf16(string);
        value.data.insert(value.data.end(), units.begin(), units.end());
        value.data.insert(value.data.end(), 2, 0);
    }
    // One more zero unit ends the list: "a" and "b" give 61 00 00 00 62 00 00 00 00 00, and an
    // empty list just 00 00.
    value.data.insert(value.data.end(), 2, 0);
    return value;
}

Value dword_value(std::uint32_t number) {
    return {ValueType::dword, little_endian(number, 4)};
}

Value dword_big_endian_value(std::uint32_t number) {
    auto bytes = little_endian(number, 4);
    return {ValueType::dword_big_endian, {bytes.rbegin(), bytes.rend()}};
}

Value qword_value(std::uint64_t number) {
    return {ValueType::qword, little_endian(number, 8)};
}

Value binary_value(std::span<const std::uint8_t> bytes) {
    return {ValueType::binary, {bytes.begin(), bytes.end()}};
}

std::optional<std::uint32_t> dword_of(const Value& value) {
    // The size is checked for both byte orders at once, so data that is too short or too long
    // gives no number instead of a partial one.
    if (value.data.size() != 4) {
        return std::nullopt;
    }
    if (value.type == ValueType::dword) {
        return static_cast<std::uint32_t>(read_little_endian(value.data));
    }
    if (value.type == ValueType::dword_big_endian) {
        const std::vector<std::uint8_t> swapped(value.data.rbegin(), value.data.rend());
        return static_cast<std::uint32_t>(read_little_endian(swapped));
    }
    return std::nullopt;
}

std::optional<std::uint64_t> qword_of(const Value& value) {
    if (value.type != ValueType::qword || value.data.size() != 8) {
        return std::nullopt;
    }
    return read_little_endian(value.data);
}

std::string_view type_name(ValueType type) {
    for (const auto& [known, name] : type_names) {
        if (known == type) {
            return name;
        }
    }
    // This name is not in the table, so type_from_name does not turn it back into a type.
    return "REG_UNKNOWN";
}

std::optional<ValueType> type_from_name(std::string_view name) {
    for (const auto& [type, known] : type_names) {
        if (equal_ignoring_ascii_case(known, name)) {
            return type;
        }
    }
    return std::nullopt;
}

} // namespace platform::registry
