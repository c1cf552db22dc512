#include "platform/text/utf8.h"

#include <algorithm>
#include <cstdint>
#include <unicode/utf8.h>

namespace platform::text {

std::optional<DecodedChar> decode_utf8(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) {
        return std::nullopt;
    }
    // A character takes at most four bytes, so the window keeps ICU's int32_t lengths small
    // whatever the size of the text.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data() + offset);
    const std::int32_t window =
        static_cast<std::int32_t>(std::min<std::size_t>(text.size() - offset, 4));
    std::int32_t read = 0;
    UChar32 c = 0;
    U8_NEXT(bytes, read, window, c);
    if (c < 0) {
        return std::nullopt;
    }
    return DecodedChar{static_cast<char32_t>(c), static_cast<std::size_t>(read)};
}

bool is_valid_utf8(std::string_view text) {
    std::size_t offset = 0;
    while (offset < text.size()) {
        if (static_cast<unsigned char>(text[offset]) < 0x80) {
            ++offset;
            continue;
        }
        const auto decoded = decode_utf8(text, offset);
        if (!decoded) {
            return false;
        }
        offset += decoded->length;
    }
    return true;
}

std::string to_valid_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t offset = 0;
    while (offset < text.size()) {
        if (static_cast<unsigned char>(text[offset]) < 0x80) {
            out.push_back(text[offset++]);
            continue;
        }
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data() + offset);
        const std::int32_t window =
            static_cast<std::int32_t>(std::min<std::size_t>(text.size() - offset, 4));
        std::int32_t read = 0;
        UChar32 c = 0;
        // On an ill-formed sequence ICU steps over its maximal subpart, which is one U+FFFD.
        U8_NEXT(bytes, read, window, c);
        if (c < 0) {
            out.append("\xEF\xBF\xBD");
        } else {
            out.append(text.data() + offset, static_cast<std::size_t>(read));
        }
        offset += static_cast<std::size_t>(read);
    }
    return out;
}

} // namespace platform::text
