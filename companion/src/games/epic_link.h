#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tindleway::games {

/// True when every byte is an ASCII letter or digit, "-", "." or "_" (so also for an empty text).
bool is_epic_id(std::string_view text);

/// The launcher link that starts a game silently, from its catalog namespace, catalog item id and
/// artifact id or app name; absent unless each is an Epic id of 1 to 80 bytes.
std::optional<std::string> epic_launch_url(std::string_view catalog_namespace,
                                           std::string_view item_id, std::string_view app);

} // namespace tindleway::games
