/*
 * Collects what a program registers and moves it into one shared AppImpl. build fills that object
 * first, then initializes the plugins, then opens the display and makes the web context, and stops
 * at the first failure. Since the contents are moved out, a builder serves for one build.
 */
#include "platform/webview/app/app_builder.h"

#include "platform/webview/app/app_impl.h"

#include <gtk/gtk.h>

namespace platform::webview {

AppBuilder::AppBuilder() = default;
AppBuilder::~AppBuilder() = default;
AppBuilder::AppBuilder(AppBuilder&&) noexcept = default;
AppBuilder& AppBuilder::operator=(AppBuilder&&) noexcept = default;

AppBuilder& AppBuilder::plugin(std::unique_ptr<Plugin> plugin) {
    plugins_.push_back(std::move(plugin));
    return *this;
}

AppBuilder& AppBuilder::command_handler(CommandHandler handler) {
    // A second call replaces the handler, as with setup, whereas plugins and window event handlers
    // add up.
    command_handler_ = std::move(handler);
    return *this;
}

AppBuilder& AppBuilder::setup(SetupHook hook) {
    setup_ = std::move(hook);
    return *this;
}

AppBuilder& AppBuilder::on_window_event(WindowEventHandler handler) {
    window_event_handlers_.push_back(std::move(handler));
    return *this;
}

std::expected<App, std::string> AppBuilder::build(AppDescription description) {
    auto impl = std::make_shared<AppImpl>();
    // handle() makes App copies from this reference, so it is set before anything can ask for one.
    // It is weak so that the object does not keep itself alive.
    impl->self = impl;
    impl->description = std::move(description);
    impl->arguments = process_arguments();
    impl->states = std::move(states_);
    impl->command_handler = std::move(command_handler_);
    impl->setup = std::move(setup_);
    impl->window_event_handlers = std::move(window_event_handlers_);
    impl->plugins = std::move(plugins_);
    App app(impl);
    // States and handlers are already in place, so a plugin can use App::state here, but the web
    // context is not made yet. The first failure ends the build, and later plugins are not
    // initialized.
    for (auto& plugin : impl->plugins) {
        if (auto ready = plugin->initialize(app); !ready) {
            return std::unexpected("failed to initialize plugin `" + std::string(plugin->name()) +
                                   "`: " + ready.error());
        }
    }
    // After the plugins, so that a launch the single-instance guard ends never opens the display.
    if (!gtk_init_check(nullptr, nullptr)) {
        return std::unexpected(std::string("failed to initialise GTK: cannot open the display"));
    }
    impl->web_context = make_web_context(*impl);
    watch_downloads(*impl);
    return app;
}

} // namespace platform::webview
