#pragma once

#include <string_view>

namespace tindleway {

/// True when the raw text is a game-launcher link the program opens: one of the fixed Steam,
/// Epic Games Launcher, Roblox, FiveM and Minecraft shapes, compared byte for byte.
bool is_launcher_link(std::string_view text);

} // namespace tindleway
