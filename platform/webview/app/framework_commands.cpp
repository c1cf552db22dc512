/*
 * Answers the page commands of the framework's event and window namespaces. run_framework_command
 * finds the table row for a call's key and runs its handler, which reads any arguments, acts on
 * the window the call came from and answers through the call's responder. The listener commands
 * share one argument reader, and most window commands pass their outcome to answer.
 */
#include "platform/webview/app/framework_command_table.h"
#include "platform/webview/bridge/command_args.h"
#include "platform/webview/bridge/page_texts.h"
#include "platform/webview/window/window_impl.h"

#include <string_view>

namespace platform::webview {
namespace {

/// Answers a window operation's outcome: its value, null for none, or its error text.
template <class T>
void answer(const Invoke& call, const std::expected<T, std::string>& outcome) {
    if (!outcome) {
        call.responder.reject(outcome.error());
    } else if constexpr (std::is_void_v<T>) {
        // The void case is split off at compile time, since such an outcome has no value to pass
        // on.
        call.responder.resolve(nullptr);
    } else {
        call.responder.resolve(*outcome);
    }
}

std::expected<void, std::string> toggle_maximize(const Window& window) {
    // A window that cannot be maximized or resized is left as it is, and the call still succeeds.
    // A failed query counts as "no" here, while a failed is_maximized below is reported to the
    // page.
    if (!window.is_maximizable().value_or(false) || !window.is_resizable().value_or(false)) {
        return {};
    }
    auto maximized = window.is_maximized();
    if (!maximized) {
        return std::unexpected(maximized.error());
    }
    return *maximized ? window.unmaximize() : window.maximize();
}

/// A listen or unlisten call's event name, checked against the name rule, and its listener id.
struct ListenerCall {
    std::string event;
    std::uint64_t id = 0;
};

// The first problem found is the one reported: a missing or unreadable event, then the id, then a
// name that breaks the rule. id_key differs by command, because a page sends the id as "handler"
// when it listens and as "eventId" when it unlistens.
std::expected<ListenerCall, std::string> read_listener_call(const Invoke& call,
                                                            std::string_view id_key) {
    CommandArgs args(call);
    auto event = args.get<std::string>("event");
    if (!event) {
        return std::unexpected(event.error());
    }
    auto id = args.get<std::uint64_t>(id_key);
    if (!id) {
        return std::unexpected(id.error());
    }
    if (!is_valid_event_name(*event)) {
        return std::unexpected(invalid_event_name_text(*event));
    }
    return ListenerCall{std::move(*event), *id};
}

} // namespace

void listen_command(AppImpl&, const std::shared_ptr<WindowImpl>& window, const Invoke& call) {
    auto listener = read_listener_call(call, "handler");
    if (!listener) {
        call.responder.reject(listener.error());
        return;
    }
    // The calling document is passed along with event and id, so a listener is registered for that
    // document and not just for the window.
    if (!window->listeners.listen(call.caller.document, listener->event, listener->id)) {
        call.responder.reject(too_many_listeners_text());
        return;
    }
    // The page gets its own id back: listening with handler 7 answers 7, which it later sends as
    // eventId 7.
    call.responder.resolve(listener->id);
}

void unlisten_command(AppImpl&, const std::shared_ptr<WindowImpl>& window, const Invoke& call) {
    auto listener = read_listener_call(call, "eventId");
    if (!listener) {
        call.responder.reject(listener.error());
        return;
    }
    // No outcome is looked at here, so the page gets null even if nothing was registered under
    // that id.
    window->listeners.unlisten(call.caller.document, listener->event, listener->id);
    call.responder.resolve(nullptr);
}

void close_command(AppImpl& app, const std::shared_ptr<WindowImpl>& window, const Invoke& call) {
    // Answered first, and closed from the loop rather than from inside the web view's own
    // message, since the close may destroy the web view.
    call.responder.resolve(nullptr);
    // The task holds its own window handle, as it runs after this function has returned. The
    // outcome of the close is dropped because the page already has its answer.
    app.handle().dispatch([window = window->handle(window)] { (void)window.close(); });
}

void internal_toggle_maximize_command(AppImpl&, const std::shared_ptr<WindowImpl>& window,
                                      const Invoke& call) {
    answer(call, toggle_maximize(window->handle(window)));
}

void is_focused_command(AppImpl&, const std::shared_ptr<WindowImpl>& window, const Invoke& call) {
    answer(call, window->handle(window).is_focused());
}

void is_maximized_command(AppImpl&, const std::shared_ptr<WindowImpl>& window, const Invoke& call) {
    answer(call, window->handle(window).is_maximized());
}

void is_visible_command(AppImpl&, const std::shared_ptr<WindowImpl>& window, const Invoke& call) {
    answer(call, window->handle(window).is_visible());
}

void minimize_command(AppImpl&, const std::shared_ptr<WindowImpl>& window, const Invoke& call) {
    answer(call, window->handle(window).minimize());
}

void start_dragging_command(AppImpl&, const std::shared_ptr<WindowImpl>& window,
                            const Invoke& call) {
    answer(call, window->handle(window).start_dragging());
}

// On false the call has been neither answered nor moved from, so the caller can still route it
// elsewhere. True means that a handler took it, even if that handler rejected it.
bool run_framework_command(AppImpl& app, const std::shared_ptr<WindowImpl>& window, Invoke&& call) {
    const FrameworkCommand* command = find_framework_command(call.command);
    if (!command) {
        return false;
    }
    // The handler runs before this returns and gets the call by const reference, so one that
    // defers work has to copy what it needs.
    command->handler(app, window, call);
    return true;
}

} // namespace platform::webview
