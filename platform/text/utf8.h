#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::text {

/// One character read from UTF-8 text: its code point and how many bytes it took.
struct DecodedChar {
    char32_t code_point;
    std::size_t length;
};

/// Reads the character that starts at `offset`; absent when the bytes there are not well-formed
/// UTF-8 (overlong forms, surrogates, truncated sequences) or `offset` is at or past the end.
std::optional<DecodedChar> decode_utf8(std::string_view text, std::size_t offset);

/// True when the whole text is well-formed UTF-8.
bool is_valid_utf8(std::string_view text);

/// The text with each maximal ill-formed subsequence replaced by U+FFFD, as the Encoding
/// Standard's UTF-8 decoder does.
std::string to_valid_utf8(std::string_view text);

} // namespace platform::text
