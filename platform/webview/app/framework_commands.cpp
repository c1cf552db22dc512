#include "platform/webview/window/window_impl.h"

#include <string_view>

namespace platform::webview {
namespace {

std::string argument_error(const Invoke& call, const std::string& key, const std::string& why) {
    return "invalid args `" + key + "` for command `" + call.command + "`: " + why;
}

std::expected<std::string, std::string> text_argument(const Invoke& call, const char* key) {
    auto member = call.arguments.is_object() ? call.arguments.find(key) : call.arguments.end();
    if (!call.arguments.is_object() || member == call.arguments.end()) {
        return std::unexpected(
            argument_error(call, key, "command " + call.command + " missing required key " + key));
    }
    if (!member->is_string()) {
        return std::unexpected(argument_error(call, key, "expected a string"));
    }
    return member->get<std::string>();
}

std::expected<std::uint64_t, std::string> number_argument(const Invoke& call, const char* key) {
    auto member = call.arguments.is_object() ? call.arguments.find(key) : call.arguments.end();
    if (!call.arguments.is_object() || member == call.arguments.end()) {
        return std::unexpected(
            argument_error(call, key, "command " + call.command + " missing required key " + key));
    }
    if (!member->is_number_unsigned()) {
        return std::unexpected(argument_error(call, key, "expected an unsigned integer"));
    }
    return member->get<std::uint64_t>();
}

void listen(WindowImpl& window, const Invoke& call) {
    auto event = text_argument(call, "event");
    auto id = event ? number_argument(call, "handler") : std::unexpected(event.error());
    if (!id) {
        call.responder.reject(id.error());
        return;
    }
    if (!is_valid_event_name(*event)) {
        call.responder.reject("invalid event name `" + *event + "`");
        return;
    }
    window.listeners.listen(call.caller.document, *event, *id);
    call.responder.resolve(*id);
}

void unlisten(WindowImpl& window, const Invoke& call) {
    auto event = text_argument(call, "event");
    auto id = event ? number_argument(call, "eventId") : std::unexpected(event.error());
    if (!id) {
        call.responder.reject(id.error());
        return;
    }
    window.listeners.unlisten(call.caller.document, *event, *id);
    call.responder.resolve(nullptr);
}

/// Answers a window operation's outcome: its value, null for none, or its error text.
template <class T>
void answer(const Invoke& call, const std::expected<T, std::string>& outcome) {
    if (!outcome) {
        call.responder.reject(outcome.error());
    } else if constexpr (std::is_void_v<T>) {
        call.responder.resolve(nullptr);
    } else {
        call.responder.resolve(*outcome);
    }
}

std::expected<void, std::string> toggle_maximize(const Window& window) {
    if (!window.is_maximizable().value_or(false) || !window.is_resizable().value_or(false)) {
        return {};
    }
    auto maximized = window.is_maximized();
    if (!maximized) {
        return std::unexpected(maximized.error());
    }
    return *maximized ? window.unmaximize() : window.maximize();
}

bool window_command(const App& app, const std::shared_ptr<WindowImpl>& impl, std::string_view name,
                    const Invoke& call) {
    Window window = impl->handle(impl);
    if (name == "start_dragging") {
        answer(call, window.start_dragging());
    } else if (name == "internal_toggle_maximize") {
        answer(call, toggle_maximize(window));
    } else if (name == "is_focused") {
        answer(call, window.is_focused());
    } else if (name == "is_maximized") {
        answer(call, window.is_maximized());
    } else if (name == "is_visible") {
        answer(call, window.is_visible());
    } else if (name == "minimize") {
        answer(call, window.minimize());
    } else if (name == "close") {
        // Answered first, and closed from the loop rather than from inside the web view's own
        // message, since the close may destroy the web view.
        call.responder.resolve(nullptr);
        app.dispatch([window] { (void)window.close(); });
    } else {
        return false;
    }
    return true;
}

} // namespace

bool run_framework_command(AppImpl& app, const std::shared_ptr<WindowImpl>& window, Invoke&& call) {
    constexpr std::string_view window_prefix = "plugin:window|";
    std::string_view command = call.command;
    if (command == "plugin:event|listen") {
        listen(*window, call);
        return true;
    }
    if (command == "plugin:event|unlisten") {
        unlisten(*window, call);
        return true;
    }
    if (command.starts_with(window_prefix)) {
        return window_command(app.handle(), window, command.substr(window_prefix.size()), call);
    }
    return false;
}

} // namespace platform::webview
