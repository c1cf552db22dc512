#pragma once

#include <array>
#include <string_view>

namespace tindleway {

/// The names of the program's own page commands, in byte order.
inline constexpr std::array<std::string_view, 24> app_command_names = {
    "app_info",
    "begin_browser_sign_in",
    "check_update",
    "epic_game_launch",
    "game_apps",
    "get_autostart",
    "install_update",
    "notify",
    "open_chat_window",
    "open_external",
    "open_in_main",
    "play",
    "set_autostart",
    "steam_game_installed",
    "take_crash_report",
    "take_sign_in",
    "toast",
    "toast_open",
    "toast_size",
    "toast_take",
    "win_close",
    "win_minimize",
    "win_pin",
    "win_toggle_maximize",
};

} // namespace tindleway
