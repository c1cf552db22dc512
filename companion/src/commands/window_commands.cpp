#include "companion/src/commands/window_commands.h"

#include "companion/src/build_settings.h"
#include "companion/src/commands/calling_window.h"

namespace tindleway {

using platform::webview::Answer;
using platform::webview::Json;

platform::webview::Json app_info(AppState& state) {
    std::optional<std::string> start = state.pending_path.take();
    Json answer = Json::object();
    answer["version"] = build::version;
    answer["site"] = build::site;
    answer["start"] = start ? Json(std::move(*start)) : Json(nullptr);
    return answer;
}

void win_toggle_maximize(const platform::webview::Window& window) {
    // A window whose state cannot be read is taken for one that is not maximized.
    if (window.is_maximized().value_or(false)) {
        (void)window.unmaximize();
    } else {
        (void)window.maximize();
    }
}

bool win_pin(const platform::webview::Window& window, bool on) {
    const bool set = window.set_always_on_top(on).value_or(false);
    // Unpinning answers false whether or not it took effect.
    return on && set;
}

Answer app_info_command(const platform::webview::App& app, const CommandArgs&) {
    return app_info(app.state<AppState>());
}

Answer win_minimize_command(const platform::webview::App& app, const CommandArgs& args) {
    auto window = calling_window(app, args.caller());
    if (!window) {
        return std::unexpected(window.error());
    }
    (void)window->minimize();
    return nullptr;
}

Answer win_toggle_maximize_command(const platform::webview::App& app, const CommandArgs& args) {
    auto window = calling_window(app, args.caller());
    if (!window) {
        return std::unexpected(window.error());
    }
    win_toggle_maximize(*window);
    return nullptr;
}

Answer win_close_command(const platform::webview::App& app, const CommandArgs& args) {
    auto window = calling_window(app, args.caller());
    if (!window) {
        return std::unexpected(window.error());
    }
    (void)window->hide();
    return nullptr;
}

Answer win_pin_command(const platform::webview::App& app, const CommandArgs& args) {
    auto window = calling_window(app, args.caller());
    if (!window) {
        return std::unexpected(window.error());
    }
    auto on = args.get<bool>("on");
    if (!on) {
        return std::unexpected(on.error());
    }
    return Json(win_pin(*window, *on));
}

} // namespace tindleway
