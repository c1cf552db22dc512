#pragma once

#include <nlohmann/json.hpp>

namespace tindleway::games {

/// Which game launchers are installed, by their registered URL protocols: an object of the
/// booleans "steam", "epic", "roblox", "fivem" and "minecraft", in that order.
nlohmann::ordered_json game_apps();

} // namespace tindleway::games
