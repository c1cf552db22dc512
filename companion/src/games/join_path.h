#pragma once

#include <string>
#include <string_view>

namespace tindleway::games {

/// Puts a name under a folder with the platform's separator, adding none when the folder already
/// ends with one; an empty folder gives the name alone.
std::string join_path(std::string_view folder, std::string_view name);

} // namespace tindleway::games
