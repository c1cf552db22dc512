/*
 * Answers page commands about installed games by reading the needed argument, asking the `games`
 * functions and turning the result into JSON; an argument of the wrong kind is rejected with the
 * reader's own message before any lookup.
 */
#include "companion/src/commands/game_commands.h"

#include "companion/src/games/epic_game_launch.h"
#include "companion/src/games/game_apps.h"
#include "companion/src/games/steam_game_installed.h"

namespace tindleway {

platform::webview::Answer game_apps_command(const platform::webview::App&, const CommandArgs&) {
    return games::game_apps();
}

platform::webview::Answer steam_game_installed_command(const platform::webview::App&,
                                                       const CommandArgs& args) {
    const auto app = args.get<std::uint32_t>("app");
    if (!app) {
        return std::unexpected(app.error());
    }
    return platform::webview::Json(games::steam_game_installed(*app));
}

platform::webview::Answer epic_game_launch_command(const platform::webview::App&,
                                                   const CommandArgs& args) {
    const auto title = args.get<std::string>("title");
    if (!title) {
        return std::unexpected(title.error());
    }
    const auto link = games::epic_game_launch(*title, games::epic_data_folders());
    // No matching game is a successful null, not a rejection. Both branches are `Json` because the
    // conditional needs one common type.
    return link ? platform::webview::Json(*link) : platform::webview::Json(nullptr);
}

} // namespace tindleway
