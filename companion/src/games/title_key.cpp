/*
 * Reduces a title to its comparison key in one pass, so "Half-Life 2" and "half life 2" both
 * become "halflife2".
 */
#include "companion/src/games/title_key.h"

#include "platform/text/title_characters.h"
#include "platform/text/utf8.h"

namespace tindleway::games {

std::string normalize_title(std::string_view title) {
    std::string key;
    for (std::size_t offset = 0; offset < title.size();) {
        const auto decoded = platform::text::decode_utf8(title, offset);
        if (!decoded) {
            // Skipping one byte lets decoding resume at the next well-formed character.
            ++offset;
            continue;
        }
        if (platform::text::is_alphanumeric(decoded->code_point)) {
            platform::text::append_lower_case(decoded->code_point, key);
        }
        offset += decoded->length;
    }
    return key;
}

} // namespace tindleway::games
