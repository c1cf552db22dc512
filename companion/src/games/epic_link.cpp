/*
 * Builds launcher links from three ids. The ids are checked rather than escaped: is_epic_id admits
 * no ":", "%", "/" or "?", so none can alter the link's structure.
 */
#include "companion/src/games/epic_link.h"

#include <algorithm>

namespace tindleway::games {
namespace {

constexpr std::size_t longest_id = 80;

bool is_id_byte(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_';
}

bool is_link_id(std::string_view id) {
    // is_epic_id accepts an empty text, since all_of holds for no bytes, so emptiness needs its
    // own test.
    return !id.empty() && id.size() <= longest_id && is_epic_id(id);
}

} // namespace

bool is_epic_id(std::string_view text) {
    return std::ranges::all_of(text, is_id_byte);
}

std::optional<std::string> epic_launch_url(std::string_view catalog_namespace,
                                           std::string_view item_id, std::string_view app) {
    if (!is_link_id(catalog_namespace) || !is_link_id(item_id) || !is_link_id(app)) {
        return std::nullopt;
    }
    std::string link = "com.epicgames.launcher://apps/";
    // "%3A" is an escaped colon, which separates the ids.
    link.append(catalog_namespace).append("%3A").append(item_id).append("%3A").append(app);
    link.append("?action=launch&silent=true");
    return link;
}

} // namespace tindleway::games
