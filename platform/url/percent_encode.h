#pragma once

#include <array>
#include <string>
#include <string_view>

// The URL Standard's percent-encode sets and the encoding and decoding over them. Text reaches
// these functions as well-formed UTF-8, so encoding every byte of a non-ASCII character is the
// same as encoding the character's UTF-8 form.
namespace platform::url {

/// A percent-encode set: for each byte, whether it is written as "%XX".
using EncodeSet = std::array<bool, 256>;

namespace detail {
constexpr EncodeSet with(EncodeSet set, std::string_view added) {
    for (char c : added) {
        set[static_cast<unsigned char>(c)] = true;
    }
    return set;
}
constexpr EncodeSet c0_control_set() {
    EncodeSet set{};
    for (int c = 0; c < 256; ++c) {
        set[c] = c <= 0x1F || c > 0x7E;
    }
    return set;
}
} // namespace detail

inline constexpr EncodeSet c0_control_set = detail::c0_control_set();
inline constexpr EncodeSet fragment_set = detail::with(c0_control_set, " \"<>`");
inline constexpr EncodeSet query_set = detail::with(c0_control_set, " \"#<>");
inline constexpr EncodeSet special_query_set = detail::with(query_set, "'");
inline constexpr EncodeSet path_set = detail::with(query_set, "?^`{}");
inline constexpr EncodeSet userinfo_set = detail::with(path_set, "/:;=@[\\]|");

/// The value of an ASCII hex digit, or -1.
constexpr int hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

/// Appends the byte, percent-encoded when the set holds it.
inline void append_encoded(std::string& out, unsigned char byte, const EncodeSet& set) {
    if (!set[byte]) {
        out.push_back(static_cast<char>(byte));
        return;
    }
    constexpr std::string_view hex = "0123456789ABCDEF";
    const char escape[3] = {'%', hex[byte >> 4], hex[byte & 0xF]};
    out.append(escape, 3);
}

/// Appends the text, percent-encoding the bytes the set holds.
inline void append_encoded(std::string& out, std::string_view text, const EncodeSet& set) {
    std::size_t plain_start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (set[byte]) {
            out.append(text.data() + plain_start, i - plain_start);
            append_encoded(out, byte, set);
            plain_start = i + 1;
        }
    }
    out.append(text.data() + plain_start, text.size() - plain_start);
}

/// Replaces each "%XX" with the byte it names; a "%" without two hex digits stays as it is.
std::string percent_decode(std::string_view text);

} // namespace platform::url
