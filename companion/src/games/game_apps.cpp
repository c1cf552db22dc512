/*
 * Asks for each launcher's URL protocol and reports the answers as one JSON object.
 */
#include "companion/src/games/game_apps.h"

#include "companion/src/games/protocol_registration.h"

namespace tindleway::games {

nlohmann::ordered_json game_apps() {
    const bool steam = is_protocol_registered("steam");
    const bool epic = is_protocol_registered("com.epicgames.launcher");
    // Either of the two protocols is enough.
    const bool roblox = is_protocol_registered("roblox-player") || is_protocol_registered("roblox");
    const bool fivem = is_protocol_registered("fivem");
    const bool minecraft = is_protocol_registered("minecraft");
    // A list of name and value pairs becomes an object, and ordered_json keeps this order.
    return {{"steam", steam},
            {"epic", epic},
            {"roblox", roblox},
            {"fivem", fivem},
            {"minecraft", minecraft}};
}

} // namespace tindleway::games
