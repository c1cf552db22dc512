/*
 * Connects the scripts of a web view to the program's commands and events. A message from the page
 * is parsed, checked against the access table and handed to a framework or application handler,
 * together with a responder that shares ownership of the engine's reply channel. The answer
 * travels back through that channel on the main thread, and is dropped if the window has moved on
 * to another document. Events go the other way, as a script evaluated in the bridge's own world
 * for each listening document. The handler and scripts have to be installed before a page can
 * call.
 */
#include "platform/webview/acl/acl.h"
#include "platform/webview/bridge/bridge_message.h"
#include "platform/webview/bridge/page_scripts.h"
#include "platform/webview/bridge/page_texts.h"
#include "platform/webview/window/window_impl.h"

namespace platform::webview {

// The reply is not a GObject but has its own reference functions, so the smart pointer needs them
// spelled out. The specialization must stand before the first use of a `GRef` to this type.
template <>
struct GRefTraits<WebKitScriptMessageReply> {
    static WebKitScriptMessageReply* ref(WebKitScriptMessageReply* reply) {
        return webkit_script_message_reply_ref(reply);
    }
    static void unref(WebKitScriptMessageReply* reply) { webkit_script_message_reply_unref(reply); }
};

namespace {

// `install_bridge` repeats this name as the detail of the signal it connects, so the two must
// change together.
constexpr const char* handler_name = "__bridge__";

/// The engine's reply channel of one call, let go of on the main thread only: one that never
/// reached it (the loop had ended, or the program with it) is left to the process's end.
struct ReplyChannel {
    GRef<WebKitScriptMessageReply> reply;
    GRef<JSCContext> context;
    // Set by the delivery closure once it runs; a closure destroyed without running leaves it
    // false.
    bool on_main_thread = false;

    ReplyChannel(WebKitScriptMessageReply* message_reply, JSCContext* message_context)
        : reply(GRef<WebKitScriptMessageReply>::share(message_reply)),
          context(GRef<JSCContext>::share(message_context)) {}
    ReplyChannel(ReplyChannel&&) = default;
    ReplyChannel& operator=(ReplyChannel&&) = default;
    ~ReplyChannel() {
        // Releasing without using the pointers gives up ownership without an unref, which must not
        // happen on another thread.
        if (!on_main_thread) {
            (void)reply.release();
            (void)context.release();
        }
    }
};

/// The engine's answer channel of one call. The answer goes to the calling document only: once
/// the web view shows another document it is dropped. A call nobody answered is refused when its
/// last holder lets go of it.
class PendingReply {
public:
    PendingReply(std::weak_ptr<AppImpl> app, std::weak_ptr<WindowImpl> window,
                 std::uint64_t generation, WebKitScriptMessageReply* reply, JSCContext* context,
                 std::optional<std::uint64_t> id)
        : app_(std::move(app)), window_(std::move(window)), generation_(generation),
          channel_(reply, context), id_(id) {}

    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;

    // Runs when the last copy of the responder is gone, so a handler that forgets a call still
    // gives the page an error instead of leaving it waiting.
    ~PendingReply() {
        if (!sent_) {
            send(std::unexpected(std::string(no_answer_text)));
        }
    }

    /// The one way an answer reaches a page; from any thread, once.
    void send(Answer answer) {
        // The flag is set before anything can return early, so a later answer, and the destructor,
        // do nothing even when this one could not be delivered.
        if (std::exchange(sent_, true)) {
            return;
        }
        auto app = app_.lock();
        if (!app) {
            return;
        }
        // Captures values and not `this`: the object may be gone before the main loop runs the
        // closure. The answer is turned into text here, on the calling thread.
        auto deliver = [window = window_, generation = generation_, channel = std::move(channel_),
                        text = bridge_answer(id_, answer)]() mutable {
            // Set before the window is checked, so the references are dropped properly even when
            // the answer itself is not sent.
            channel.on_main_thread = true;
            auto target = window.lock();
            // A call received at generation 3 gets no reply once the window stands at 4, since its
            // document is no longer the one shown.
            if (target && !target->destroyed && target->document_generation == generation) {
                GObjectOwner<JSCValue> value(
                    jsc_value_new_string(channel.context.get(), text.c_str()));
                webkit_script_message_reply_return_value(channel.reply.get(), value.get());
            }
        };
        App handle(app);
        // On the main thread the answer goes out at once, so a handler that answers directly has
        // replied before `run_call` returns.
        if (handle.on_main_thread()) {
            deliver();
        } else {
            handle.dispatch(std::move(deliver));
        }
    }

private:
    std::weak_ptr<AppImpl> app_;
    std::weak_ptr<WindowImpl> window_;
    std::uint64_t generation_;
    ReplyChannel channel_;
    std::optional<std::uint64_t> id_;
    bool sent_ = false;
};

// Access is checked before any handler sees the call, so a command without permission gets the
// refusal whether or not it exists.
void run_call(AppImpl& app, const std::shared_ptr<WindowImpl>& window, Invoke&& call) {
    if (auto refusal = check_access(app.description.access_table, call.command, call.caller)) {
        call.responder.reject(*refusal);
        return;
    }
    // Both are copied because the call is moved into the handler, yet are needed afterwards if
    // nobody knew the command.
    Responder responder = call.responder;
    std::string command = call.command;
    bool known = false;
    // The prefix decides alone: an unknown "plugin:" command is reported as not found and is never
    // offered to the application's handler.
    if (command.starts_with("plugin:")) {
        known = run_framework_command(app, window, std::move(call));
    } else if (app.command_handler) {
        App handle = app.handle();
        known = app.command_handler(handle, std::move(call));
    }
    if (!known) {
        // If a handler answered and still reported the command as unknown, this rejection is
        // ignored, as the first answer wins.
        responder.reject(not_found_text(command));
    }
}

void on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                gpointer data) {
    auto* raw = static_cast<WindowImpl*>(data);
    auto app = raw->app.lock();
    // The signal carries a raw pointer; locking both owners keeps the application and window alive
    // for the whole call, or ends it here.
    auto window = app ? raw->weak_from_this().lock() : nullptr;
    if (!window) {
        return;
    }
    // The temporary C string lives until the end of this statement, which is enough because the
    // parsed message owns its text.
    BridgeMessage message = jsc_value_is_string(value)
                                ? parse_bridge_message(GCharOwner(jsc_value_to_string(value)).get())
                                : BridgeMessage{.id = std::nullopt,
                                                .document = {},
                                                .page_url = {},
                                                .call = std::unexpected(malformed_message_text())};
    // Created before the parse result is looked at, so a malformed message is answered too, under
    // its number if that could be read.
    auto pending = std::make_shared<PendingReply>(app, window, window->document_generation, reply,
                                                  jsc_value_get_context(value), message.id);
    // Each copy of the responder holds the reply; the local `pending` goes away on return, leaving
    // the handler's copies to decide its lifetime.
    Responder responder([pending](Answer answer) { pending->send(std::move(answer)); });
    if (!message.call) {
        responder.reject(message.call.error());
        return;
    }
    run_call(*app, window,
             Invoke{
                 .command = std::move(message.call->command),
                 .arguments = std::move(message.call->arguments),
                 .caller = {window->label(), window->label(), std::move(message.page_url),
                            std::move(message.document)},
                 .responder = std::move(responder),
             });
}

// A null `world` means the page's own script world. Scripts run at document start and in the top
// frame only, so embedded frames get no bridge.
void add_script(WebKitUserContentManager* content, std::string_view source, const char* world) {
    std::string text(source);
    WebKitUserScript* script =
        world
            ? webkit_user_script_new_for_world(text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world,
                                               nullptr, nullptr)
            : webkit_user_script_new(text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    // The content manager keeps its own reference, so the one from creation is given back.
    webkit_user_script_unref(script);
}

std::string script_string(const std::string& text) {
    return Json(text).dump(-1, ' ', true, Json::error_handler_t::replace);
}

} // namespace

// `window` is passed to the signal as a raw pointer, so it must outlive the connection. The
// handler is registered in the bridge's world alone; page scripts reach it through the relay.
void install_bridge(AppImpl& app, WindowImpl& window, WebKitUserContentManager* content) {
    webkit_user_content_manager_register_script_message_handler_with_reply(content, handler_name,
                                                                           bridge_world);
    g_signal_connect(content, "script-message-with-reply-received::__bridge__",
                     G_CALLBACK(on_message), &window);
    add_script(content, bridge_relay_script(), bridge_world);
    add_script(content, page_api_script(), nullptr);
    for (const PageScript& script : app.description.page_scripts) {
        add_script(content, script.source, nullptr);
    }
}

// Touches the web view directly, so it belongs on the main thread; unlike an answer, it does not
// dispatch itself there.
void deliver_event(WindowImpl& window, std::string_view event, const Json& payload) {
    for (const EventListeners::Target& target : window.listeners.targets(event)) {
        Json message = {{"event", event}, {"payload", payload}, {"ids", target.ids}};
        // The message is encoded twice: first as JSON text, then as a string literal holding that
        // text, so no payload can break out of the script.
        std::string script =
            "__bridge_deliver_event__(" + script_string(target.document) + ", " +
            script_string(message.dump(-1, ' ', false, Json::error_handler_t::replace)) + ")";
        webkit_web_view_evaluate_javascript(window.view, script.c_str(), gssize(script.size()),
                                            bridge_world, nullptr, nullptr, nullptr, nullptr);
    }
}

} // namespace platform::webview
