#include "companion/src/commands/dispatch_command.h"

#include "companion/src/commands/chat_commands.h"
#include "companion/src/commands/command_wrappers.h"
#include "companion/src/commands/game_commands.h"
#include "companion/src/commands/link_commands.h"
#include "companion/src/commands/sign_in_commands.h"
#include "companion/src/commands/window_commands.h"
#include "platform/system/default_handler.h"

#include <functional>
#include <span>

namespace tindleway {
namespace {

struct Candidate {
    std::string_view name;
    CommandId id;
};

// The command names of each length, in the order they are compared.
constexpr Candidate length_4[] = {{"play", CommandId::play}};
constexpr Candidate length_5[] = {{"toast", CommandId::toast}};
constexpr Candidate length_6[] = {{"notify", CommandId::notify}};
constexpr Candidate length_7[] = {{"win_pin", CommandId::win_pin}};
constexpr Candidate length_8[] = {{"app_info", CommandId::app_info}};
constexpr Candidate length_9[] = {{"win_close", CommandId::win_close},
                                  {"game_apps", CommandId::game_apps}};
constexpr Candidate length_10[] = {{"toast_take", CommandId::toast_take},
                                   {"toast_open", CommandId::toast_open},
                                   {"toast_size", CommandId::toast_size}};
constexpr Candidate length_12[] = {{"win_minimize", CommandId::win_minimize},
                                   {"take_sign_in", CommandId::take_sign_in},
                                   {"open_in_main", CommandId::open_in_main},
                                   {"check_update", CommandId::check_update}};
constexpr Candidate length_13[] = {{"open_external", CommandId::open_external},
                                   {"get_autostart", CommandId::get_autostart},
                                   {"set_autostart", CommandId::set_autostart}};
constexpr Candidate length_14[] = {{"install_update", CommandId::install_update}};
constexpr Candidate length_16[] = {{"epic_game_launch", CommandId::epic_game_launch},
                                   {"open_chat_window", CommandId::open_chat_window}};
constexpr Candidate length_17[] = {{"take_crash_report", CommandId::take_crash_report}};
constexpr Candidate length_19[] = {{"win_toggle_maximize", CommandId::win_toggle_maximize}};
constexpr Candidate length_20[] = {{"steam_game_installed", CommandId::steam_game_installed}};
constexpr Candidate length_21[] = {{"begin_browser_sign_in", CommandId::begin_browser_sign_in}};

std::span<const Candidate> candidates(std::size_t length) noexcept {
    switch (length) {
    case 4:
        return length_4;
    case 5:
        return length_5;
    case 6:
        return length_6;
    case 7:
        return length_7;
    case 8:
        return length_8;
    case 9:
        return length_9;
    case 10:
        return length_10;
    case 12:
        return length_12;
    case 13:
        return length_13;
    case 14:
        return length_14;
    case 16:
        return length_16;
    case 17:
        return length_17;
    case 19:
        return length_19;
    case 20:
        return length_20;
    case 21:
        return length_21;
    default:
        return {};
    }
}

} // namespace

std::optional<CommandId> match_command(std::string_view name) noexcept {
    for (const Candidate& candidate : candidates(name.size())) {
        if (candidate.name == name) {
            return candidate.id;
        }
    }
    return std::nullopt;
}

bool dispatch_command(platform::webview::App& app, platform::webview::Invoke&& call) {
    auto command = match_command(call.command);
    if (!command) {
        return false;
    }
    const auto with_app = [&app](auto handler) { return std::bind_front(handler, std::cref(app)); };
    switch (*command) {
    case CommandId::app_info:
        run_in_call(std::move(call), with_app(app_info_command));
        return true;
    case CommandId::win_minimize:
        run_in_call(std::move(call), with_app(win_minimize_command));
        return true;
    case CommandId::win_toggle_maximize:
        run_in_call(std::move(call), with_app(win_toggle_maximize_command));
        return true;
    case CommandId::win_close:
        run_in_call(std::move(call), with_app(win_close_command));
        return true;
    case CommandId::win_pin:
        run_in_call(std::move(call), with_app(win_pin_command));
        return true;
    case CommandId::open_external:
        run_in_call(std::move(call), open_external_command);
        return true;
    case CommandId::play:
        run_in_call(std::move(call), play_command);
        return true;
    case CommandId::open_in_main:
        run_in_call(std::move(call), with_app(open_in_main_command));
        return true;
    case CommandId::game_apps:
        run_in_call(std::move(call), game_apps_command);
        return true;
    case CommandId::steam_game_installed:
        run_in_call(std::move(call), steam_game_installed_command);
        return true;
    case CommandId::epic_game_launch:
        run_in_call(std::move(call), epic_game_launch_command);
        return true;
    case CommandId::begin_browser_sign_in:
        run_in_call(std::move(call), [&app](const CommandArgs&) {
            return begin_browser_sign_in(app.state<AppState>(),
                                         platform::system::open_with_default_handler);
        });
        return true;
    case CommandId::take_sign_in:
        run_in_call(std::move(call),
                    [&app](const CommandArgs&) { return take_sign_in(app.state<AppState>()); });
        return true;
    case CommandId::open_chat_window:
        run_as_task(app, std::move(call),
                    [app](const CommandArgs& args) { return open_chat_window_command(app, args); });
        return true;
    // A command joins here together with the code that carries it out; until then its calls stay
    // unanswered, as for a name the program does not know.
    default:
        return false;
    }
}

} // namespace tindleway
