#pragma once

#include <cstdint>

namespace tindleway::games {

/// True when the Steam game with this app id is installed: by its app manifest in one of the
/// first 64 library folders, or, when Steam's folder or library list cannot be read, by its
/// "Installed" registry value.
bool steam_game_installed(std::uint32_t app);

} // namespace tindleway::games
