/*
 * Puts a tray icon on the session bus as a StatusNotifierItem, with a dbusmenu object if the tray
 * has a menu, and registers it with the watcher. serve_status_notifier_item exports the objects,
 * claims a bus name and then watches for the watcher, whose appearance starts the registration and
 * its retries. Host calls arrive in item_method and menu_method, which answer before they deliver
 * a click. The callbacks get the TrayImpl as a bare pointer, so it must stay at its address while
 * the objects, the watch or a retry exist.
 */
#include "platform/webview/tray/dbusmenu.h"
#include "platform/webview/tray/sni_pixmap.h"
#include "platform/webview/tray/tray_events.h"
#include "platform/webview/tray/tray_impl.h"

#include <atomic>
#include <unistd.h>

namespace platform::webview {
namespace {

// Serves both as the bus name and as the interface name of the registration call.
constexpr const char* watcher_name = "org.kde.StatusNotifierWatcher";
constexpr const char* watcher_path = "/StatusNotifierWatcher";
constexpr const char* item_path = "/StatusNotifierItem";
// Announced to hosts through the item's "Menu" property, so the object must be exported under this
// same path.
constexpr const char* menu_path = "/MenuBar";
/// The menu never changes, so its layout keeps its first revision.
constexpr guint32 menu_revision = 1;

// GDBus checks incoming calls against this description and turns away unknown methods and wrong
// argument types. The handlers rely on that when they unpack parameters with fixed formats, so a
// signature changed here must be changed there too.
constexpr const char* item_interface_xml = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="Activate">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="SecondaryActivate">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="Scroll">
      <arg name="delta" type="i" direction="in"/>
      <arg name="orientation" type="s" direction="in"/>
    </method>
  </interface>
</node>)xml";

// The reply formats in the menu_ functions must match the "out" arguments here, because GDBus
// checks answers against them as well.
constexpr const char* menu_interface_xml = R"xml(<node>
  <interface name="com.canonical.dbusmenu">
    <property name="Version" type="u" access="read"/>
    <property name="Status" type="s" access="read"/>
    <method name="GetLayout">
      <arg name="parentId" type="i" direction="in"/>
      <arg name="recursionDepth" type="i" direction="in"/>
      <arg name="propertyNames" type="as" direction="in"/>
      <arg name="revision" type="u" direction="out"/>
      <arg name="layout" type="(ia{sv}av)" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg name="ids" type="ai" direction="in"/>
      <arg name="propertyNames" type="as" direction="in"/>
      <arg name="properties" type="a(ia{sv})" direction="out"/>
    </method>
    <method name="Event">
      <arg name="id" type="i" direction="in"/>
      <arg name="eventId" type="s" direction="in"/>
      <arg name="data" type="v" direction="in"/>
      <arg name="timestamp" type="u" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg name="events" type="a(isvu)" direction="in"/>
      <arg name="idErrors" type="ai" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg name="id" type="i" direction="in"/>
      <arg name="needUpdate" type="b" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg name="ids" type="ai" direction="in"/>
      <arg name="updatesNeeded" type="ai" direction="out"/>
      <arg name="idErrors" type="ai" direction="out"/>
    </method>
    <signal name="LayoutUpdated">
      <arg name="revision" type="u"/>
      <arg name="parent" type="i"/>
    </signal>
  </interface>
</node>)xml";

/// The first interface of a description that is part of the program; kept for the process.
GDBusInterfaceInfo* interface_info(const char* xml) {
    // Parse errors are not collected and the result is used at once, so the text must be valid
    // XML. The interface belongs to the node, which is why the node is not released.
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(xml, nullptr);
    return node->interfaces[0];
}

GDBusInterfaceInfo* item_interface() {
    // Parsed on first use and then shared by every tray in the process.
    static GDBusInterfaceInfo* info = interface_info(item_interface_xml);
    return info;
}

GDBusInterfaceInfo* menu_interface() {
    static GDBusInterfaceInfo* info = interface_info(menu_interface_xml);
    return info;
}

// "&s" lends the text without copying; the list makes its own copies, so it may outlive the
// variant.
std::vector<std::string> string_list(GVariant* strings) {
    std::vector<std::string> list;
    GVariantIter iter;
    g_variant_iter_init(&iter, strings);
    const gchar* text = nullptr;
    while (g_variant_iter_next(&iter, "&s", &text)) {
        list.emplace_back(text);
    }
    return list;
}

// Copies the ids out of the variant's own memory, so the result stays valid after the variant is
// released.
std::vector<int> id_list(GVariant* ids) {
    gsize count = 0;
    const auto* values =
        static_cast<const gint32*>(g_variant_get_fixed_array(ids, &count, sizeof(gint32)));
    return std::vector<int>(values, values + count);
}

// The ids are copied into a floating value, which the g_variant_new call around it takes over. An
// empty list gives an empty "ai".
GVariant* id_array(const std::vector<int>& ids) {
    return g_variant_new_fixed_array(G_VARIANT_TYPE_INT32, ids.data(), ids.size(), sizeof(gint32));
}

void return_unknown_node(GDBusMethodInvocation* invocation, int id) {
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                          "No menu node with id %d", id);
}

/// Answers a call and sends the answer now: the event it carries may end the process.
void answer_before_event(GDBusConnection* bus, GDBusMethodInvocation* invocation, GVariant* value) {
    // A null value is an empty reply. The call takes over the invocation, so it must not be
    // answered again afterwards.
    g_dbus_method_invocation_return_value(invocation, value);
    // Returning a value only queues the message; the flush blocks until it has been written out.
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
}

// With no icon, or one whose pixels do not fill its size, the result is an empty array rather than
// an error.
GVariant* icon_pixmaps(const TrayImpl& tray) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iiay)"));
    if (tray.settings.icon) {
        if (auto argb = argb32_network_order(*tray.settings.icon)) {
            g_variant_builder_add(
                &builder, "(ii@ay)", gint32(tray.settings.icon->width),
                gint32(tray.settings.icon->height),
                g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb->data(), argb->size(), 1));
        }
    }
    return g_variant_builder_end(&builder);
}

// GDBus takes over the returned value. For an unknown name the null result must come with `error`
// set, which is how a getter reports failure.
GVariant* item_property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                        const gchar* name, GError** error, gpointer data) {
    const auto& tray = *static_cast<const TrayImpl*>(data);
    std::string_view property = name;
    if (property == "Category") {
        return g_variant_new_string("ApplicationStatus");
    }
    if (property == "Id") {
        return g_variant_new_string(tray.settings.id.c_str());
    }
    if (property == "Title") {
        return g_variant_new_string(tray.title().c_str());
    }
    if (property == "Status") {
        return g_variant_new_string("Active");
    }
    if (property == "IconName") {
        return g_variant_new_string("");
    }
    if (property == "IconPixmap") {
        return icon_pixmaps(tray);
    }
    if (property == "ToolTip") {
        // An empty array has no element to take its type from, so the type is given explicitly.
        GVariant* no_pixmaps = g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0);
        return g_variant_new("(s@a(iiay)ss)", "", no_pixmaps, tray.settings.tooltip.c_str(), "");
    }
    if (property == "ItemIsMenu") {
        // True only when there is a menu and a left click is meant to open it.
        return g_variant_new_boolean(tray.settings.menu && tray.settings.menu_on_left_click);
    }
    if (property == "Menu") {
        // The property is an object path, which cannot be empty, so "/" stands for having no menu.
        return g_variant_new_object_path(tray.settings.menu ? menu_path : "/");
    }
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "No property %s", name);
    return nullptr;
}

void item_method(GDBusConnection* bus, const gchar*, const gchar*, const gchar*,
                 const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                 gpointer data) {
    auto& tray = *static_cast<TrayImpl*>(data);
    std::string_view name = method;
    // Scroll carries "(is)" and not "(ii)", so it must be dealt with before the coordinates are
    // unpacked.
    if (name == "Scroll") {
        g_dbus_method_invocation_return_value(invocation, nullptr);
        return;
    }
    gint32 x = 0, y = 0;
    g_variant_get(parameters, "(ii)", &x, &y);
    answer_before_event(bus, invocation, nullptr);
    auto event = status_notifier_click(name, tray.settings.id, {x, y});
    if (!event) {
        return;
    }
    tray.deliver(*event);
    // The click is delivered first, and the popup follows only if the tray has one and this button
    // opens it.
    if (tray.popup && opens_menu(event->button, tray.settings.menu_on_left_click)) {
        pop_up_menu_at(tray, {x, y});
    }
}

GVariant* menu_property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                        const gchar* name, GError** error, gpointer) {
    std::string_view property = name;
    if (property == "Version") {
        return g_variant_new_uint32(3);
    }
    if (property == "Status") {
        return g_variant_new_string("normal");
    }
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "No property %s", name);
    return nullptr;
}

void menu_get_layout(const Menu& menu, GVariant* parameters, GDBusMethodInvocation* invocation) {
    gint32 parent = 0, depth = 0;
    GVariant* names = nullptr;
    g_variant_get(parameters, "(ii@as)", &parent, &depth, &names);
    // "@as" hands over a reference, which the temporary owner drops once string_list has copied
    // the names.
    auto layout = dbusmenu_layout(menu, parent, depth, string_list(GVariantOwner(names).get()));
    if (!layout) {
        return_unknown_node(invocation, parent);
        return;
    }
    // The layout is already sunk, so the reply takes its own reference and the owner can release
    // its one as usual.
    g_dbus_method_invocation_return_value(
        invocation, g_variant_new("(u@(ia{sv}av))", menu_revision, layout->get()));
}

// There is no error answer here: unknown ids are simply missing from the result.
void menu_get_group_properties(const Menu& menu, GVariant* parameters,
                               GDBusMethodInvocation* invocation) {
    GVariant* ids = nullptr;
    GVariant* names = nullptr;
    g_variant_get(parameters, "(@ai@as)", &ids, &names);
    // Unpacking with "@" gives references that must be released; the owners do so when the
    // function ends.
    GVariantOwner owned_ids(ids), owned_names(names);
    auto properties = dbusmenu_group_properties(menu, id_list(ids), string_list(names));
    g_dbus_method_invocation_return_value(invocation,
                                          g_variant_new("(@a(ia{sv}))", properties.get()));
}

// An unknown node is an error, but an event on a known node that is no valid click gets a normal
// empty answer and delivers nothing.
void menu_event(const TrayImpl& tray, const Menu& menu, GDBusConnection* bus, GVariant* parameters,
                GDBusMethodInvocation* invocation) {
    gint32 id = 0;
    const gchar* event_id = nullptr;
    // The null pointers skip the event's data and timestamp, and event_id points into the
    // parameters.
    g_variant_get(parameters, "(i&svu)", &id, &event_id, nullptr, nullptr);
    if (!dbusmenu_has_node(menu, id)) {
        return_unknown_node(invocation, id);
        return;
    }
    // Worked out before the answer, while the parameters that event_id points into are still in
    // hand.
    auto event = dbusmenu_menu_event(menu, id, event_id);
    answer_before_event(bus, invocation, nullptr);
    if (event) {
        tray.deliver(*event);
    }
}

// Sorts the events into unknown ids and valid clicks, answers once, and then delivers the clicks
// in their order. For clicks on 1, 9 and 2 in a menu of two enabled items, the reply lists 9, and
// 1 and 2 are delivered.
void menu_event_group(const TrayImpl& tray, const Menu& menu, GDBusConnection* bus,
                      GVariant* parameters, GDBusMethodInvocation* invocation) {
    GVariantIter* events = nullptr;
    g_variant_get(parameters, "(a(isvu))", &events);
    std::vector<int> unknown;
    std::vector<MenuEvent> chosen;
    gsize count = g_variant_iter_n_children(events);
    gint32 id = 0;
    const gchar* event_id = nullptr;
    // The "&s" text is borrowed and the other fields are skipped, so nothing needs freeing between
    // rounds.
    while (g_variant_iter_next(events, "(i&svu)", &id, &event_id, nullptr, nullptr)) {
        if (!dbusmenu_has_node(menu, id)) {
            unknown.push_back(id);
        } else if (auto event = dbusmenu_menu_event(menu, id, event_id)) {
            chosen.push_back(std::move(*event));
        }
    }
    g_variant_iter_free(events);
    // Only a group whose ids are all unknown is an error; an empty group gets an empty list.
    if (count > 0 && unknown.size() == count) {
        return_unknown_node(invocation, unknown.front());
        return;
    }
    // One answer covers the whole group and goes out before the first delivery, since that one may
    // already end the process.
    answer_before_event(bus, invocation, g_variant_new("(@ai)", id_array(unknown)));
    for (const MenuEvent& event : chosen) {
        tray.deliver(event);
    }
}

void menu_about_to_show(const Menu& menu, GVariant* parameters, GDBusMethodInvocation* invocation) {
    gint32 id = 0;
    g_variant_get(parameters, "(i)", &id);
    if (!dbusmenu_has_node(menu, id)) {
        return_unknown_node(invocation, id);
        return;
    }
    // FALSE tells the host that the layout it has is still current, as the menu never changes.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
}

void menu_about_to_show_group(const Menu& menu, GVariant* parameters,
                              GDBusMethodInvocation* invocation) {
    GVariant* ids = nullptr;
    g_variant_get(parameters, "(@ai)", &ids);
    GVariantOwner owned_ids(ids);
    std::vector<int> unknown;
    for (int id : id_list(ids)) {
        if (!dbusmenu_has_node(menu, id)) {
            unknown.push_back(id);
        }
    }
    // No node ever needs an update, so the first list is empty. Unknown ids go into the second
    // list, even when that is all of them.
    g_dbus_method_invocation_return_value(
        invocation, g_variant_new("(@ai@ai)", id_array({}), id_array(unknown)));
}

void menu_method(GDBusConnection* bus, const gchar*, const gchar*, const gchar*,
                 const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                 gpointer data) {
    const auto& tray = *static_cast<const TrayImpl*>(data);
    // Served only for a tray that has a menu.
    const Menu& menu = *tray.settings.menu;
    std::string_view name = method;
    if (name == "GetLayout") {
        menu_get_layout(menu, parameters, invocation);
    } else if (name == "GetGroupProperties") {
        menu_get_group_properties(menu, parameters, invocation);
    } else if (name == "Event") {
        menu_event(tray, menu, bus, parameters, invocation);
    } else if (name == "EventGroup") {
        menu_event_group(tray, menu, bus, parameters, invocation);
    } else if (name == "AboutToShow") {
        menu_about_to_show(menu, parameters, invocation);
    } else {
        // Only AboutToShowGroup is left here, because GDBus does not pass on methods the
        // description lacks. A method added to the XML needs its own branch above.
        menu_about_to_show_group(menu, parameters, invocation);
    }
}

// Declared early because a failed registration schedules retry_registration, which registers
// again.
void register_with_watcher(TrayImpl& tray);

gboolean retry_registration(gpointer data) {
    auto& tray = *static_cast<TrayImpl*>(data);
    // The timer is spent once this returns G_SOURCE_REMOVE, so its id is cleared first; otherwise
    // it could later be removed a second time.
    tray.registration_retry = 0;
    register_with_watcher(tray);
    return G_SOURCE_REMOVE;
}

void on_registered(GObject* bus, GAsyncResult* result, gpointer data) {
    // A watcher may own its name a moment before it serves its object.
    constexpr int tries = 20;
    // Failures 1 to 19 each schedule another try and the 20th gives up, so the waits add up to
    // about 1.9 seconds, besides the time the calls take.
    constexpr guint retry_ms = 100;
    GError* error = nullptr;
    if (GVariantOwner(g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error))) {
        return;
    }
    GErrorOwner failure(error);
    // Checked before `data` is touched, so cancelling `registering` keeps this callback away from
    // a tray that is going away.
    if (g_error_matches(failure.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
        return;
    }
    auto& tray = *static_cast<TrayImpl*>(data);
    if (++tray.registration_tries < tries) {
        tray.registration_retry = g_timeout_add(retry_ms, retry_registration, &tray);
        return;
    }
    g_printerr("the StatusNotifierWatcher did not take the tray icon: %s\n", failure->message);
}

// Asynchronous, so a slow watcher does not hold up the program. The item is announced by its bus
// name, and the outcome arrives in on_registered.
void register_with_watcher(TrayImpl& tray) {
    g_dbus_connection_call(
        tray.bus.get(), watcher_name, watcher_path, watcher_name, "RegisterStatusNotifierItem",
        g_variant_new("(s)", tray.bus_name.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
        tray.registering.get(), on_registered, &tray);
}

/// Registers the icon with each watcher that takes the name, the first one included.
void on_watcher_appeared(GDBusConnection*, const gchar*, const gchar*, gpointer data) {
    auto& tray = *static_cast<TrayImpl*>(data);
    // A retry still waiting belongs to the earlier round; left in place, it would run a second
    // chain of registrations beside the new one.
    if (tray.registration_retry != 0) {
        g_source_remove(tray.registration_retry);
        tray.registration_retry = 0;
    }
    // Each newly appeared watcher gets the full number of tries.
    tray.registration_tries = 0;
    register_with_watcher(tray);
}

std::expected<void, std::string> own_name(GDBusConnection* bus, const std::string& name) {
    // With do_not_queue the bus answers at once instead of lining this connection up behind an
    // owner, so any answer but primary_owner counts as failure.
    constexpr guint32 do_not_queue = 4, primary_owner = 1;
    GError* error = nullptr;
    GVariantOwner reply(g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", name.c_str(), do_not_queue), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error));
    if (!reply) {
        GErrorOwner failure(error);
        return std::unexpected("cannot own " + name + ": " + failure->message);
    }
    guint32 answer = 0;
    g_variant_get(reply.get(), "(u)", &answer);
    if (answer != primary_owner) {
        return std::unexpected("cannot own " + name + ": it has an owner");
    }
    return {};
}

// No destroy notice is given for the tray, so the caller must unregister the returned id before
// the tray goes away.
std::expected<guint, std::string> register_object(GDBusConnection* bus, const char* path,
                                                  GDBusInterfaceInfo* interface,
                                                  const GDBusInterfaceVTable& vtable,
                                                  TrayImpl& tray) {
    GError* error = nullptr;
    guint id =
        g_dbus_connection_register_object(bus, path, interface, &vtable, &tray, nullptr, &error);
    // GDBus never gives out 0 as an id, so 0 means failure and `error` is set.
    if (id == 0) {
        GErrorOwner failure(error);
        return std::unexpected(std::string("cannot serve ") + path + ": " + failure->message);
    }
    return id;
}

} // namespace

// Opens a connection of its own instead of the process-wide shared one, so its settings and
// lifetime affect only its holder.
std::expected<GObjectOwner<GDBusConnection>, std::string> connect_session_bus() {
    GError* error = nullptr;
    GCharOwner address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error));
    if (!address) {
        GErrorOwner failure(error);
        return std::unexpected(std::string("no session bus: ") + failure->message);
    }
    // The message-bus flag makes GLib introduce itself to the bus and receive a unique name,
    // without which the bus would not route its calls.
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address.get(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (!bus) {
        GErrorOwner failure(error);
        return std::unexpected(std::string("no session bus: ") + failure->message);
    }
    // The process may outlive a bus that goes away; only the tray is lost then.
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    return GObjectOwner<GDBusConnection>(bus);
}

// A failed call counts as no watcher, so the caller gets a plain yes or no.
bool has_status_notifier_watcher(GDBusConnection* bus) {
    GVariantOwner reply(g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", watcher_name), G_VARIANT_TYPE("(b)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr));
    if (!reply) {
        return false;
    }
    gboolean owned = FALSE;
    g_variant_get(reply.get(), "(b)", &owned);
    return owned;
}

// On failure the tray keeps the bus and any object ids already stored, so releasing the tray has
// to undo those steps.
std::expected<void, std::string> serve_status_notifier_item(TrayImpl& tray,
                                                            GObjectOwner<GDBusConnection> bus) {
    // Counts across all trays, so each gets its own name: the second item of process 4120 is
    // "org.kde.StatusNotifierItem-4120-2". A failed attempt uses up its number too.
    static std::atomic<unsigned> items_made = 0;
    tray.bus = std::move(bus);
    tray.bus_name = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" +
                    std::to_string(++items_made);

    static const GDBusInterfaceVTable item_vtable{item_method, item_property, nullptr, {}};
    static const GDBusInterfaceVTable menu_vtable{menu_method, menu_property, nullptr, {}};
    // The objects are exported before the name is claimed and announced, so a host that calls back
    // right after registration finds them in place.
    auto item = register_object(tray.bus.get(), item_path, item_interface(), item_vtable, tray);
    if (!item) {
        return std::unexpected(item.error());
    }
    tray.item_object = *item;
    // Without a menu no menu object exists, which is what lets menu_method use the menu unchecked.
    if (tray.settings.menu) {
        auto menu = register_object(tray.bus.get(), menu_path, menu_interface(), menu_vtable, tray);
        if (!menu) {
            return std::unexpected(menu.error());
        }
        tray.menu_object = *menu;
    }
    if (auto owned = own_name(tray.bus.get(), tray.bus_name); !owned) {
        return owned;
    }
    // Comes last, because it sets off the registration. The callback also runs for a watcher that
    // is already there, so no separate first call is needed.
    tray.watcher_watch =
        g_bus_watch_name_on_connection(tray.bus.get(), watcher_name, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                       on_watcher_appeared, nullptr, &tray, nullptr);
    return {};
}

} // namespace platform::webview
