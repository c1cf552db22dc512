/*
 * Gathers window settings through chained setters and turns them into a window on the main thread.
 * Each setter overwrites one field of `settings_` and returns the same builder, so calls may come
 * in any order and the last one for a field wins. Nothing is checked or created until `build` or
 * `get_or_build` passes the settings to `create_window`. Both leave the builder unchanged and
 * report failure as an error string.
 */
#include "platform/webview/window/window_builder.h"

#include "platform/webview/app/app.h"
#include "platform/webview/window/window_impl.h"

namespace platform::webview {

WindowBuilder::WindowBuilder(std::string label, WindowPage page) {
    settings_.label = std::move(label);
    settings_.page = std::move(page);
}

WindowBuilder::WindowBuilder(WindowSettings settings) : settings_(std::move(settings)) {}

WindowBuilder& WindowBuilder::title(std::string title) {
    settings_.title = std::move(title);
    return *this;
}
WindowBuilder& WindowBuilder::inner_size(double width, double height) {
    settings_.inner_size = {width, height};
    return *this;
}
WindowBuilder& WindowBuilder::min_inner_size(double width, double height) {
    // Engages the optional, so a minimum applies from here on; no setter takes it away again.
    settings_.min_inner_size = LogicalSize{width, height};
    return *this;
}
WindowBuilder& WindowBuilder::decorations(bool on) {
    settings_.decorations = on;
    return *this;
}
WindowBuilder& WindowBuilder::centered() {
    settings_.centered = true;
    return *this;
}
WindowBuilder& WindowBuilder::visible(bool on) {
    settings_.visible = on;
    return *this;
}
WindowBuilder& WindowBuilder::shadow(bool on) {
    settings_.shadow = on;
    return *this;
}
WindowBuilder& WindowBuilder::background_color(Rgba color) {
    settings_.background_color = color;
    return *this;
}
WindowBuilder& WindowBuilder::webview_background_color(Rgba color) {
    settings_.webview_background_color = color;
    return *this;
}
WindowBuilder& WindowBuilder::always_on_top(bool on) {
    settings_.always_on_top = on;
    return *this;
}
WindowBuilder& WindowBuilder::skip_taskbar(bool on) {
    settings_.skip_taskbar = on;
    return *this;
}
WindowBuilder& WindowBuilder::focusable(bool on) {
    settings_.focusable = on;
    return *this;
}
WindowBuilder& WindowBuilder::transparent(bool on) {
    settings_.transparent = on;
    return *this;
}
WindowBuilder& WindowBuilder::resizable(bool on) {
    settings_.resizable = on;
    return *this;
}
WindowBuilder& WindowBuilder::maximizable(bool on) {
    settings_.maximizable = on;
    return *this;
}
WindowBuilder& WindowBuilder::file_drop(bool on) {
    settings_.file_drop = on;
    return *this;
}
WindowBuilder& WindowBuilder::devtools(bool on) {
    // Passing false still engages the optional, so `devtools(false)` is an explicit choice and
    // differs from never calling this setter.
    settings_.devtools = on;
    return *this;
}
WindowBuilder& WindowBuilder::on_navigation(NavigationRule rule) {
    // Holds a single rule: a second call replaces the first rather than adding to it, as with the
    // other rule and handler setters.
    settings_.on_navigation = std::move(rule);
    return *this;
}
WindowBuilder& WindowBuilder::on_new_window(NewWindowRule rule) {
    settings_.on_new_window = std::move(rule);
    return *this;
}
WindowBuilder& WindowBuilder::on_download(DownloadRule rule) {
    settings_.on_download = std::move(rule);
    return *this;
}

WindowBuilder& WindowBuilder::user_agent(UserAgentRule rule) {
    settings_.user_agent = std::move(rule);
    return *this;
}
WindowBuilder& WindowBuilder::browser_accelerator_keys(bool on) {
    settings_.browser_accelerator_keys = on;
    return *this;
}
WindowBuilder& WindowBuilder::on_context_menu(ContextMenuRule rule) {
    settings_.on_context_menu = std::move(rule);
    return *this;
}
WindowBuilder& WindowBuilder::on_navigation_completed(NavigationCompletedHandler handler) {
    settings_.on_navigation_completed = std::move(handler);
    return *this;
}

WindowBuilder& WindowBuilder::on_web_process_terminated(WebProcessTerminatedHandler handler) {
    settings_.on_web_process_terminated = std::move(handler);
    return *this;
}

std::expected<Window, std::string> WindowBuilder::build(const App& app) const {
    // The lambda borrows `app` and the builder's settings, which works because the call waits for
    // its result; the builder must not be changed from another thread meanwhile.
    auto made = app.run_on_main([&app, this] { return create_window(app.impl(), settings_); });
    // Two results are nested here: the outer one fails when the work could not be run on the main
    // thread, the inner one when `create_window` refused.
    if (!made) {
        return std::unexpected(made.error());
    }
    if (!*made) {
        return std::unexpected(made->error());
    }
    // The handle keeps only a weak reference, so holding it does not keep the window alive.
    return (**made)->handle(**made);
}

std::expected<FoundWindow, std::string> WindowBuilder::get_or_build(const App& app) const {
    auto found = app.run_on_main([&app, this]() -> std::expected<FoundWindow, std::string> {
        // An existing window is returned as it is: of this builder's settings only the label
        // counts then, and `built` is false so the caller can tell.
        if (auto existing = app.window(settings_.label)) {
            return FoundWindow{*std::move(existing), false};
        }
        auto made = create_window(app.impl(), settings_);
        if (!made) {
            return std::unexpected(made.error());
        }
        return FoundWindow{(*made)->handle(*made), true};
    });
    if (!found) {
        return std::unexpected(found.error());
    }
    // Unwraps the outer result only; an error from `create_window` travels on inside the inner
    // one.
    return *std::move(found);
}

} // namespace platform::webview
