#pragma once

#include "companion/src/commands/chat_commands.h"
#include "companion/src/commands/command_args.h"
#include "companion/src/commands/game_commands.h"
#include "companion/src/commands/link_commands.h"
#include "companion/src/commands/sign_in_commands.h"
#include "companion/src/commands/update_commands.h"
#include "companion/src/commands/window_commands.h"
#include "platform/webview/app/app.h"
#include "platform/webview/app/invoke.h"

#include <string_view>

namespace tindleway {

/// Where a command runs.
enum class Runs {
    /// To completion inside the bridge's call, on the main thread.
    in_call,
    /// As a detached task on the worker pool, which reads the arguments and answers from there.
    as_task,
};

/// The rule sets that grant a command to pages, as flags.
enum Grant : unsigned {
    /// Local pages in "main".
    main_local = 1,
    /// Local and product-site pages in "main" and "chat".
    site_pages = 2,
    /// Local pages in "toasts".
    toasts_window = 4,
};

/// One of the program's own page commands.
struct Command {
    /// Does the command's work: reads what it receives from the application and the call's
    /// arguments, and gives the answer. In a task, `app` is the task's own copy of the handle.
    using Handler = platform::webview::Answer (*)(const platform::webview::App& app,
                                                  const CommandArgs& args);

    /// The name a page calls it by, compared byte for byte.
    std::string_view name;
    /// Null while the command is not built: its calls stay unanswered, as for an unknown name.
    Handler handler;
    Runs runs;
    /// The rule sets that grant it (`Grant` flags).
    unsigned granted_by;
};

/// The handler of a command whose row is kept for its permissions while it is being built.
inline constexpr Command::Handler not_built_yet = nullptr;

/// Every command of the program, once. The name list of the permission manifest, the grants of
/// the rule sets and the dispatcher's matching are made from it.
inline constexpr Command command_table[] = {
    // Window and link commands.
    {"app_info", app_info_command, Runs::in_call, main_local | site_pages},
    {"win_minimize", win_minimize_command, Runs::in_call, main_local | site_pages},
    {"win_toggle_maximize", win_toggle_maximize_command, Runs::in_call, site_pages},
    {"win_close", win_close_command, Runs::in_call, main_local | site_pages},
    {"win_pin", win_pin_command, Runs::in_call, site_pages},
    {"open_external", open_external_command, Runs::in_call, site_pages},
    {"play", play_command, Runs::in_call, site_pages},
    {"open_in_main", open_in_main_command, Runs::in_call, site_pages},
    // Desktop notifications.
    {"notify", not_built_yet, Runs::in_call, site_pages},
    // Autostart.
    {"get_autostart", not_built_yet, Runs::in_call, site_pages},
    {"set_autostart", not_built_yet, Runs::in_call, site_pages},
    // Browser sign-in.
    {"begin_browser_sign_in", begin_browser_sign_in_command, Runs::in_call, site_pages},
    {"take_sign_in", take_sign_in_command, Runs::in_call, site_pages},
    // Pop-up notices.
    {"toast", not_built_yet, Runs::as_task, site_pages},
    {"toast_take", not_built_yet, Runs::in_call, toasts_window},
    {"toast_open", not_built_yet, Runs::in_call, toasts_window},
    {"toast_size", not_built_yet, Runs::in_call, toasts_window},
    // Chat window.
    {"open_chat_window", open_chat_window_command, Runs::as_task, site_pages},
    // Updates.
    {"check_update", check_update_command, Runs::as_task, site_pages},
    {"install_update", install_update_command, Runs::in_call, site_pages},
    // Crash report.
    {"take_crash_report", not_built_yet, Runs::in_call, site_pages},
    // Game launchers.
    {"game_apps", game_apps_command, Runs::in_call, site_pages},
    {"steam_game_installed", steam_game_installed_command, Runs::in_call, site_pages},
    {"epic_game_launch", epic_game_launch_command, Runs::in_call, site_pages},
};

namespace command_table_checks {

consteval bool names_are_plain_and_distinct() {
    for (std::size_t i = 0; i < std::size(command_table); ++i) {
        std::string_view name = command_table[i].name;
        if (name.empty() || name.starts_with("plugin:")) {
            return false;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (command_table[j].name == name) {
                return false;
            }
        }
    }
    return true;
}
static_assert(names_are_plain_and_distinct(),
              "each command has a name of its own, outside the framework's \"plugin:\" keys");

consteval bool each_command_is_granted() {
    for (const Command& command : command_table) {
        if (command.granted_by == 0) {
            return false;
        }
    }
    return true;
}
static_assert(each_command_is_granted(), "a command no rule set grants could never be called");

} // namespace command_table_checks

} // namespace tindleway
