#pragma once

#include <string>
#include <string_view>

namespace tindleway::games {

/// The key by which game titles are compared: only the letters and digits of the title, each
/// replaced by its full lower-case mapping; empty when the title has none.
std::string normalize_title(std::string_view title);

} // namespace tindleway::games
