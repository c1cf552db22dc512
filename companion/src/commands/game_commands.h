#pragma once

#include "companion/src/commands/command_args.h"
#include "platform/webview/app/app.h"
#include "platform/webview/app/invoke.h"

namespace tindleway {

/// `game_apps`: which game launchers are installed; its arguments are ignored.
platform::webview::Answer game_apps_command(const platform::webview::App&, const CommandArgs& args);

/// `steam_game_installed`: whether the Steam game with the app id "app" is installed.
platform::webview::Answer steam_game_installed_command(const platform::webview::App&,
                                                       const CommandArgs& args);

/// `epic_game_launch`: the launch link of the installed Epic game named "title", or null.
platform::webview::Answer epic_game_launch_command(const platform::webview::App&,
                                                   const CommandArgs& args);

} // namespace tindleway
