#include "platform/text/utf8.h"

#include <algorithm>
#include <cstdint>
#include <unicode/utf8.h>

namespace platform::text {
namespace {

// ICU's reading of the sequence at `offset` (before the end): a negative code point for an
// ill-formed one, whose length is then its maximal subpart.
struct NextChar {
    UChar32 code_point;
    std::size_t length;
};

NextChar next_char(std::string_view text, std::size_t offset) {
    // A character takes at most four bytes, so the window keeps ICU's int32_t lengths small
    // whatever the size of the text.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data() + offset);
    const std::int32_t window =
        static_cast<std::int32_t>(std::min<std::size_t>(text.size() - offset, 4));
    std::int32_t read = 0;
    UChar32 c = 0;
    U8_NEXT(bytes, read, window, c);
    return {c, static_cast<std::size_t>(read)};
}

} // namespace

std::optional<DecodedChar> decode_utf8(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) {
        return std::nullopt;
    }
    const NextChar next = next_char(text, offset);
    if (next.code_point < 0) {
        return std::nullopt;
    }
    return DecodedChar{static_cast<char32_t>(next.code_point), next.length};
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

std::string_view first_characters(std::string_view text, std::size_t characters) {
    std::size_t starts = 0;
    for (std::size_t offset = 0; offset < text.size(); ++offset) {
        // Every byte but a continuation byte starts a character.
        if ((static_cast<unsigned char>(text[offset]) & 0xC0) != 0x80 && starts++ == characters) {
            return text.substr(0, offset);
        }
    }
    return text;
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
        // An ill-formed sequence's maximal subpart is one U+FFFD.
        const NextChar next = next_char(text, offset);
        if (next.code_point < 0) {
            out.append("\xEF\xBF\xBD");
        } else {
            out.append(text.data() + offset, next.length);
        }
        offset += next.length;
    }
    return out;
}

} // namespace platform::text
