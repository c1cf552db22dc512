#pragma once

#include "platform/webview/window/window.h"
#include "platform/webview/window/window_event.h"

#include <expected>
#include <string>
#include <string_view>

namespace platform::webview {

class App;

/// A part of the platform that hooks into the application's life. Hooks run on the main thread.
class Plugin {
public:
    virtual ~Plugin() = default;

    virtual std::string_view name() const = 0;
    /// Runs while the application is built, in registration order, before the display is opened;
    /// may end the process.
    virtual std::expected<void, std::string> initialize(App& app) = 0;
    /// Runs for each new window, before it is first shown.
    virtual void window_created(const Window&) {}
    virtual void window_event(const Window&, const WindowEvent&) {}
    /// Runs once the event loop has ended, before the process exits.
    virtual void loop_ended(App&) {}
};

} // namespace platform::webview
