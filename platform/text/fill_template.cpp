/*
 * Cuts a pattern at its places into views that alternate between pattern text and arguments; the
 * string version joins them. The views point into the caller's texts, which have to outlive them.
 */
#include "platform/text/fill_template.h"

#include <vector>

namespace platform::text {

std::size_t template_pieces(std::string_view pattern, std::span<const std::string_view> arguments,
                            std::span<std::string_view> pieces) {
    std::size_t count = 0;
    std::size_t argument = 0;
    const auto add = [&](std::string_view piece) {
        if (count < pieces.size()) {
            pieces[count++] = piece;
        }
    };
    for (;;) {
        const auto place = pattern.find("{}");
        // After the last place the position is npos, and substr then takes the whole rest.
        add(pattern.substr(0, place));
        if (place == std::string_view::npos) {
            return count;
        }
        add(argument < arguments.size() ? arguments[argument] : std::string_view());
        ++argument;
        pattern.remove_prefix(place + 2);
    }
}

std::string fill_template(std::string_view pattern, std::span<const std::string_view> arguments) {
    // Room for any pattern: n places take 2n characters and give 2n + 1 pieces, so "a{}b" needs 3.
    std::vector<std::string_view> pieces(2 * arguments.size() + pattern.size() + 1);
    pieces.resize(template_pieces(pattern, arguments, pieces));
    std::string filled;
    for (const auto piece : pieces) {
        filled += piece;
    }
    return filled;
}

} // namespace platform::text
