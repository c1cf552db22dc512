/*
 * Cuts text into lines and trims Unicode white space in place, without copying. Non-empty results
 * are views into the caller's text, which must outlive them.
 */
#include "companion/src/games/text_lines.h"

#include "platform/text/space_and_control.h"
#include "platform/text/utf8.h"

namespace tindleway::games {

std::optional<std::string_view> Lines::next() {
    if (offset_ >= text_.size()) {
        return std::nullopt;
    }
    const std::size_t line_feed = text_.find('\n', offset_);
    // A last piece without a line feed is returned whole, so "b\r" at the end keeps its carriage
    // return.
    if (line_feed == std::string_view::npos) {
        std::string_view line = text_.substr(offset_);
        offset_ = text_.size();
        return line;
    }
    std::string_view line = text_.substr(offset_, line_feed - offset_);
    offset_ = line_feed + 1;
    if (line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    return line;
}

std::string_view trim_white_space(std::string_view text) {
    // Starting with begin at the size and end at 0 makes a text of white space alone fail begin <
    // end and come out empty.
    std::size_t begin = text.size();
    std::size_t end = 0;
    for (std::size_t offset = 0; offset < text.size();) {
        const auto decoded = platform::text::decode_utf8(text, offset);
        // A byte that is no character is kept as it stands.
        const std::size_t length = decoded ? decoded->length : 1;
        if (!decoded || !platform::text::is_white_space(decoded->code_point)) {
            begin = std::min(begin, offset);
            end = offset + length;
        }
        offset += length;
    }
    return begin < end ? text.substr(begin, end - begin) : std::string_view{};
}

} // namespace tindleway::games
