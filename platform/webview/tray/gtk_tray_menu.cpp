/*
 * Builds the GTK popup for a tray's menu and shows it, either at the pointer or at a given screen
 * position. Each item carries its own ChosenItem, through which its activation reaches the tray's
 * deliver.
 */
#include "platform/webview/tray/tray_impl.h"

namespace platform::webview {
namespace {

// Owned by the signal connection; the tray pointer is not, so the tray must outlive the menu.
struct ChosenItem {
    TrayImpl* tray;
    std::string id;
};

void on_item_activate(GtkMenuItem*, gpointer data) {
    const auto& chosen = *static_cast<const ChosenItem*>(data);
    chosen.tray->deliver(MenuEvent{chosen.id});
}

// GLib calls this when the connection goes away, which happens at the latest when the menu item is
// destroyed.
void drop_chosen_item(gpointer data, GClosure*) {
    delete static_cast<ChosenItem*>(data);
}

} // namespace

// The tray must have a menu, as the settings are read without a check. Sinking the new menu's
// floating reference makes the returned owner its holder.
GObjectOwner<GtkWidget> make_popup_menu(TrayImpl& tray) {
    GObjectOwner<GtkWidget> menu(GTK_WIDGET(g_object_ref_sink(gtk_menu_new())));
    for (const MenuEntry& entry : tray.settings.menu->entries) {
        GtkWidget* widget = nullptr;
        if (const auto* item = std::get_if<MenuItem>(&entry)) {
            widget = gtk_menu_item_new_with_label(item->text.c_str());
            gtk_widget_set_sensitive(widget, item->enabled);
            g_signal_connect_data(widget, "activate", G_CALLBACK(on_item_activate),
                                  new ChosenItem{&tray, item->id}, drop_chosen_item,
                                  GConnectFlags(0));
        } else {
            widget = gtk_separator_menu_item_new();
        }
        gtk_menu_shell_append(GTK_MENU_SHELL(menu.get()), widget);
    }
    gtk_widget_show_all(menu.get());
    return menu;
}

void pop_up_menu(TrayImpl& tray, const GdkEvent* trigger) {
    gtk_menu_popup_at_pointer(GTK_MENU(tray.popup.get()), trigger);
}

void pop_up_menu_at(TrayImpl& tray, PhysicalPosition position) {
    GdkWindow* root = gdk_get_default_root_window();
    int scale = gdk_window_get_scale_factor(root);
    // GDK works in logical units, and the division drops the remainder: x 301 at scale 2 becomes
    // 150.
    GdkRectangle point{position.x / scale, position.y / scale, 1, 1};
    // The host's call is the press that asks for the menu; the menu grabs the pointer for it.
    GdkEvent* trigger = gdk_event_new(GDK_BUTTON_PRESS);
    // Freeing the event releases its window, so it needs a reference of its own.
    trigger->button.window = GDK_WINDOW(g_object_ref(root));
    trigger->button.time = GDK_CURRENT_TIME;
    trigger->button.button = GDK_BUTTON_SECONDARY;
    trigger->button.x_root = trigger->button.x = point.x;
    trigger->button.y_root = trigger->button.y = point.y;
    // The menu needs a device on the event to know which pointer to grab.
    gdk_event_set_device(
        trigger, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(root))));
    gtk_menu_popup_at_rect(GTK_MENU(tray.popup.get()), root, &point, GDK_GRAVITY_NORTH_WEST,
                           GDK_GRAVITY_NORTH_WEST, trigger);
    gdk_event_free(trigger);
}

} // namespace platform::webview
