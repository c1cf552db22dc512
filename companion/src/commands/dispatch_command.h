#pragma once

#include "platform/webview/app/invoke.h"

#include <optional>
#include <string_view>

namespace platform::webview {
class App;
}

namespace tindleway {

/// The program's own page commands.
enum class CommandId {
    play,
    toast,
    notify,
    win_pin,
    app_info,
    win_close,
    game_apps,
    toast_take,
    toast_open,
    toast_size,
    win_minimize,
    take_sign_in,
    open_in_main,
    check_update,
    open_external,
    get_autostart,
    set_autostart,
    install_update,
    epic_game_launch,
    open_chat_window,
    take_crash_report,
    win_toggle_maximize,
    steam_game_installed,
    begin_browser_sign_in,
};

/// The command a page names, compared byte for byte after its length; copies and allocates nothing.
std::optional<CommandId> match_command(std::string_view name) noexcept;

/// The bridge's handler of the program's own commands: true when it took the call, which its
/// command then answers; false leaves the call unanswered for the bridge to refuse.
bool dispatch_command(platform::webview::App& app, platform::webview::Invoke&& call);

} // namespace tindleway
