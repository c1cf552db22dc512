#include "companion/src/rules/sanitize_text.h"

#include "platform/text/space_and_control.h"
#include "platform/text/utf8.h"

namespace tindleway {

std::string sanitize_text(std::string_view text, std::size_t limit) {
    std::string kept;
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size() && count < limit;) {
        const auto decoded = platform::text::decode_utf8(text, at);
        if (!decoded) {
            ++at;
            continue;
        }
        if (!platform::text::is_control(decoded->code_point)) {
            kept.append(text.substr(at, decoded->length));
            ++count;
        }
        at += decoded->length;
    }
    return kept;
}

} // namespace tindleway
