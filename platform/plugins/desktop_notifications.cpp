/*
 * Shows a notification over D-Bus in steps that keep the caller from waiting for a service to
 * start. It first asks the bus itself whether the service runs or can be started. If neither
 * holds, one blocking Notify call collects the bus's refusal as the error. Otherwise an
 * asynchronous GetCapabilities call goes out, and its callback sends Notify with the body escaped
 * or plain according to the answer. A heap-allocated Sending carries the connection and the texts
 * from the first call to that callback, which frees it.
 */
#include "platform/plugins/desktop_notifications.h"

#include <memory>

namespace platform::plugins {
namespace {

constexpr const char* service_name = "org.freedesktop.Notifications";
constexpr const char* object_path = "/org/freedesktop/Notifications";
constexpr const char* interface_name = "org.freedesktop.Notifications";
// For the one call that may reach a running service while the caller waits.
constexpr int answer_timeout_ms = 2'000;

struct GErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct GVariantUnref {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;
using BusPtr = std::unique_ptr<GDBusConnection, GObjectUnref>;
using VariantPtr = std::unique_ptr<GVariant, GVariantUnref>;

// A notification on its way: it outlives the call that started it.
struct Sending {
    BusPtr bus;
    std::string app_name;
    Notification notification;
};

// The message of a D-Bus error without GDBus's remote-error prefix.
std::string message_of(GError* error) {
    // Edits the message in place, so it has to run before the message is copied out.
    g_dbus_error_strip_remote_error(error);
    return error->message;
}

// The result is a floating GVariant that the D-Bus call it is passed to takes over, so callers
// must not unref it. The strings are copied into it, which lets the local body go out of scope.
// Zero means that no earlier notification is replaced, the empty string that no icon is given, and
// -1 leaves the display time to the service.
GVariant* notify_arguments(const Sending& sending, bool body_markup) {
    const std::string body =
        body_markup ? escape_body_markup(sending.notification.body) : sending.notification.body;
    return g_variant_new("(susss@as@a{sv}i)", sending.app_name.c_str(), 0u, "",
                         sending.notification.title.c_str(), body.c_str(),
                         g_variant_new_strv(nullptr, 0),
                         g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0), -1);
}

bool has_body_markup(GVariant* capabilities) {
    // The reply is a tuple of type (as), so child 0 is the string array itself.
    VariantPtr list(g_variant_get_child_value(capabilities, 0));
    gsize count = 0;
    // The strings still belong to the list and just the array around them is allocated, so g_free
    // suffices and the list has to outlive the names.
    std::unique_ptr<const gchar*, decltype(&g_free)> names(g_variant_get_strv(list.get(), &count),
                                                           g_free);
    for (gsize i = 0; i < count; ++i) {
        if (std::string_view(names.get()[i]) == "body-markup") {
            return true;
        }
    }
    return false;
}

void on_notified(GObject* bus, GAsyncResult* result, gpointer) {
    GError* raw_error = nullptr;
    // The finish call is needed even though nobody reads the outcome: it hands over the reply or
    // the error, and both are then freed here.
    VariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &raw_error));
    ErrorPtr ignored(raw_error);
}

// The body is escaped only for a service that reads it as markup; one whose capabilities
// cannot be learned shows nothing.
void on_capabilities(GObject* bus, GAsyncResult* result, gpointer data) {
    // Takes back the ownership that show_notification released, so the early return below frees it
    // too.
    std::unique_ptr<Sending> sending(static_cast<Sending*>(data));
    GError* raw_error = nullptr;
    VariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &raw_error));
    ErrorPtr error(raw_error);
    if (!reply) {
        return;
    }
    // The arguments hold copies of the texts and the pending call keeps the connection alive, so
    // the Sending may be destroyed as soon as this returns.
    g_dbus_connection_call(sending->bus.get(), service_name, object_path, interface_name, "Notify",
                           notify_arguments(*sending, has_body_markup(reply.get())),
                           G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, on_notified,
                           nullptr);
}

// A question that the bus itself answers, without starting any service.
std::expected<VariantPtr, std::string> ask_bus(GDBusConnection* bus, const char* method,
                                               GVariant* arguments,
                                               const GVariantType* reply_type) {
    GError* raw_error = nullptr;
    VariantPtr reply(g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
        arguments, reply_type, G_DBUS_CALL_FLAGS_NONE, answer_timeout_ms, nullptr, &raw_error));
    ErrorPtr error(raw_error);
    if (!reply) {
        // GDBus sets the error whenever it returns no reply, so it can be read here without a
        // check.
        return std::unexpected(message_of(error.get()));
    }
    return reply;
}

// Whether the service runs or the bus can start it.
std::expected<bool, std::string> service_can_answer(GDBusConnection* bus) {
    auto owned =
        ask_bus(bus, "NameHasOwner", g_variant_new("(s)", service_name), G_VARIANT_TYPE("(b)"));
    if (!owned) {
        return std::unexpected(owned.error());
    }
    gboolean has_owner = FALSE;
    g_variant_get(owned->get(), "(b)", &has_owner);
    if (has_owner) {
        return true;
    }
    // Asked second because a running service need not be activatable: one started by hand has an
    // owner but may be absent from this list.
    auto activatable = ask_bus(bus, "ListActivatableNames", nullptr, G_VARIANT_TYPE("(as)"));
    if (!activatable) {
        return std::unexpected(activatable.error());
    }
    VariantPtr names(g_variant_get_child_value(activatable->get(), 0));
    GVariantIter iter;
    g_variant_iter_init(&iter, names.get());
    const gchar* name = nullptr;
    // The "&s" format lends a pointer into the names instead of a copy, so there is nothing to
    // free per step, even on the early return.
    while (g_variant_iter_next(&iter, "&s", &name)) {
        if (std::string_view(name) == service_name) {
            return true;
        }
    }
    return false;
}

// With no service to start, the bus answers at once; its refusal is the error to report.
std::expected<void, std::string> notify_now(const Sending& sending) {
    GError* raw_error = nullptr;
    // The body goes unescaped because there is no service whose capabilities could be asked.
    // Should one appear between the check and this call, the wait is bounded by answer_timeout_ms.
    VariantPtr reply(g_dbus_connection_call_sync(
        sending.bus.get(), service_name, object_path, interface_name, "Notify",
        notify_arguments(sending, false), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE,
        answer_timeout_ms, nullptr, &raw_error));
    ErrorPtr error(raw_error);
    if (!reply) {
        return std::unexpected(message_of(error.get()));
    }
    return {};
}

} // namespace

std::string escape_body_markup(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        // Each character is replaced in a single pass, so the ampersand of a new entity is not
        // escaped again: "<" gives "&lt;" and not "&amp;lt;".
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::expected<void, std::string> show_notification(std::string_view app_name,
                                                   const Notification& notification,
                                                   GDBusConnection* bus) {
    // The name and texts are copied because the callback may run long after the caller's strings
    // are gone.
    auto sending =
        std::make_unique<Sending>(Sending{BusPtr(), std::string(app_name), notification});
    if (bus != nullptr) {
        // Takes a reference of its own, so the caller may drop its connection right after this
        // function returns.
        sending->bus.reset(G_DBUS_CONNECTION(g_object_ref(bus)));
    } else {
        GError* raw_error = nullptr;
        sending->bus.reset(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw_error));
        ErrorPtr error(raw_error);
        if (!sending->bus) {
            return std::unexpected(std::string(error->message));
        }
    }
    const auto can_answer = service_can_answer(sending->bus.get());
    if (!can_answer) {
        return std::unexpected(can_answer.error());
    }
    if (!*can_answer) {
        return notify_now(*sending);
    }
    // Read before the call because release() empties the pointer and the order in which arguments
    // are evaluated is not fixed.
    GDBusConnection* connection = sending->bus.get();
    g_dbus_connection_call(connection, service_name, object_path, interface_name, "GetCapabilities",
                           nullptr, G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                           on_capabilities, sending.release());
    return {};
}

} // namespace platform::plugins
