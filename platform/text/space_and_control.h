#pragma once

namespace platform::text {

/// True for characters with the Unicode White_Space property (tab to carriage return, space,
/// U+0085, U+00A0, U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F, U+3000).
bool is_white_space(char32_t c);

/// True for the control characters U+0000 to U+001F and U+007F to U+009F.
constexpr bool is_control(char32_t c) {
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F);
}

} // namespace platform::text
