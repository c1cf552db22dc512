#pragma once

#include "platform/webview/app/app.h"
#include "platform/webview/app/app_description.h"
#include "platform/webview/app/invoke.h"
#include "platform/webview/app/plugin.h"
#include "platform/webview/window/window.h"
#include "platform/webview/window/window_event.h"

#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace platform::webview {

/// Runs one admitted call of a program command; false when it does not know the name, and the
/// bridge then refuses the call with "Command {} not found".
using CommandHandler = std::function<bool(App& app, Invoke&& call)>;
/// Runs once when the event loop is ready; an error stops the program.
using SetupHook = std::function<std::expected<void, std::string>(App& app)>;
/// Hears every window's events, after the plugins.
using WindowEventHandler = std::function<void(const Window& window, WindowEvent& event)>;

/// Puts an application together: plugins, shared state, handlers, then `build`.
class AppBuilder {
public:
    AppBuilder();
    ~AppBuilder();
    AppBuilder(AppBuilder&&) noexcept;
    AppBuilder& operator=(AppBuilder&&) noexcept;

    /// Adds a plugin; plugins are initialized in the order they were added.
    AppBuilder& plugin(std::unique_ptr<Plugin> plugin);

    /// Registers one value of a type as shared state, reachable through `App::state<T>()`.
    template <class T, class... Args>
    AppBuilder& manage(Args&&... args) {
        states_[typeid(T)] = std::make_shared<T>(std::forward<Args>(args)...);
        return *this;
    }

    AppBuilder& command_handler(CommandHandler handler);
    AppBuilder& setup(SetupHook hook);
    AppBuilder& on_window_event(WindowEventHandler handler);

    /// Opens the display, makes the web engine's context and initializes the plugins. Fails
    /// with a description of what could not be made.
    std::expected<App, std::string> build(AppDescription description);

private:
    std::vector<std::unique_ptr<Plugin>> plugins_;
    std::map<std::type_index, std::shared_ptr<void>> states_;
    CommandHandler command_handler_;
    SetupHook setup_;
    std::vector<WindowEventHandler> window_event_handlers_;
};

} // namespace platform::webview
