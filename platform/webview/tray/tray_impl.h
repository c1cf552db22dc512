#pragma once

// One tray icon, shared by the framework's own files only. Touched on the main thread only.

#include "platform/webview/app/app_impl.h"
#include "platform/webview/app/glib_owner.h"
#include "platform/webview/tray/tray.h"

#include <expected>
#include <gio/gio.h>
#include <gtk/gtk.h>
#include <memory>
#include <string>

namespace platform::webview {

struct TrayImpl {
    TrayIconSettings settings;
    std::weak_ptr<AppImpl> app;
    std::weak_ptr<TrayImpl> self;

    /// The menu as a pop-up, for the clicks that the tray host leaves to the program.
    GObjectOwner<GtkWidget> popup;

    /// As a StatusNotifierItem: its own connection to the session bus and what it serves there.
    GObjectOwner<GDBusConnection> bus;
    std::string bus_name;
    guint item_object = 0;
    guint menu_object = 0;
    guint watcher_watch = 0;
    /// A registration with the watcher in flight, and the retry of one that failed.
    GObjectOwner<GCancellable> registering;
    guint registration_retry = 0;
    int registration_tries = 0;

    /// As an XEmbed icon.
    GObjectOwner<GtkStatusIcon> status_icon;

    TrayImpl() = default;
    TrayImpl(const TrayImpl&) = delete;
    TrayImpl& operator=(const TrayImpl&) = delete;
    ~TrayImpl();

    /// The name that hosts show for the icon: the product's name, else the icon's id.
    std::string title() const;
    void deliver(const MenuEvent& event) const;
    void deliver(const TrayIconEvent& event) const;
};

/// A private connection to the session bus, so that the tray's names and objects are its own.
std::expected<GObjectOwner<GDBusConnection>, std::string> connect_session_bus();

/// Whether a StatusNotifierWatcher owns its name on the bus.
bool has_status_notifier_watcher(GDBusConnection* bus);

/// Serves the tray as a StatusNotifierItem with its menu over dbusmenu, and registers it with
/// the watcher, again whenever a watcher appears.
std::expected<void, std::string> serve_status_notifier_item(TrayImpl& tray,
                                                            GObjectOwner<GDBusConnection> bus);

/// Shows the tray as an icon in the display's XEmbed tray.
std::expected<void, std::string> show_xembed_icon(TrayImpl& tray);

/// Makes the pop-up form of the tray's menu; choosing an item delivers its menu event.
GObjectOwner<GtkWidget> make_popup_menu(TrayImpl& tray);

/// Pops the menu up at the pointer of the press that asked for it.
void pop_up_menu(TrayImpl& tray, const GdkEvent* trigger);

/// Pops the menu up at a point of the screen.
void pop_up_menu_at(TrayImpl& tray, PhysicalPosition position);

} // namespace platform::webview
