#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tindleway::games {

/// The library folders that a "libraryfolders.vdf" text names on its "path" lines, in file
/// order, with doubled backslashes made single; values outside 1 to 299 bytes are left out.
std::vector<std::string> steam_library_paths(std::string_view text);

} // namespace tindleway::games
