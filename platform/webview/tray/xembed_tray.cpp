/*
 * Puts a tray icon on an X11 display through GtkStatusIcon and turns its mouse buttons into tray
 * events. One handler serves both presses and releases: it maps the GTK event, delivers the result
 * to the tray and, for a press that the settings allow, opens the popup menu. The signals carry a
 * bare pointer to the tray, so the tray must stay at its address while the icon can still send
 * them.
 */
#include "platform/webview/tray/tray_events.h"
#include "platform/webview/tray/tray_impl.h"

#include <gdk/gdkx.h>

// GtkStatusIcon is deprecated, and it is still GTK's only XEmbed tray icon.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace platform::webview {
namespace {

// GTK reports root coordinates in logical pixels, so they are multiplied by the window's scale:
// x_root 100.5 at scale 2 becomes 201. Without a window the scale is taken as 1.
PhysicalPosition position_of(const GdkEventButton& event) {
    int scale = event.window ? gdk_window_get_scale_factor(event.window) : 1;
    return {gint32(event.x_root * scale), gint32(event.y_root * scale)};
}

gboolean on_button(GtkStatusIcon*, GdkEventButton* event, gpointer data) {
    auto& tray = *static_cast<TrayImpl*>(data);
    auto mapped =
        status_icon_button_event(event->type, event->button, tray.settings.id, position_of(*event));
    if (!mapped) {
        return TRUE;
    }
    tray.deliver(*mapped);
    if (tray.popup && mapped->kind == TrayIconEvent::Kind::click &&
        mapped->button_state == MouseButtonState::pressed &&
        opens_menu(mapped->button, tray.settings.menu_on_left_click)) {
        pop_up_menu(tray, reinterpret_cast<const GdkEvent*>(event));
    }
    // Handled here, so that GTK does not also send its own activate and popup-menu signals.
    return TRUE;
}

GObjectOwner<GdkPixbuf> pixbuf_of(const image::RgbaImage& icon) {
    // The buffer must hold exactly four bytes per pixel, 1024 for a 16 by 16 icon; otherwise the
    // result is null and no picture is set.
    if (icon.width == 0 || icon.height == 0 ||
        icon.rgba.size() != std::size_t(icon.width) * icon.height * 4) {
        return nullptr;
    }
    // g_bytes_new copies the pixels, so the pixbuf does not depend on the image's lifetime.
    GBytesOwner bytes(g_bytes_new(icon.rgba.data(), icon.rgba.size()));
    GObjectOwner<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_bytes(bytes.get(), GDK_COLORSPACE_RGB, TRUE,
                                                             8, int(icon.width), int(icon.height),
                                                             int(icon.width) * 4));
    return pixbuf;
}

} // namespace

std::expected<void, std::string> show_xembed_icon(TrayImpl& tray) {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display)) {
        return std::unexpected(std::string("the display has no XEmbed tray"));
    }
    // Shown once it has its picture, name and tooltip.
    tray.status_icon.reset(
        GTK_STATUS_ICON(g_object_new(GTK_TYPE_STATUS_ICON, "visible", FALSE, nullptr)));
    GtkStatusIcon* icon = tray.status_icon.get();
    if (tray.settings.icon) {
        if (auto pixbuf = pixbuf_of(*tray.settings.icon)) {
            gtk_status_icon_set_from_pixbuf(icon, pixbuf.get());
        }
    }
    gtk_status_icon_set_name(icon, tray.settings.id.c_str());
    gtk_status_icon_set_title(icon, tray.title().c_str());
    if (!tray.settings.tooltip.empty()) {
        gtk_status_icon_set_tooltip_text(icon, tray.settings.tooltip.c_str());
    }
    g_signal_connect(icon, "button-press-event", G_CALLBACK(on_button), &tray);
    g_signal_connect(icon, "button-release-event", G_CALLBACK(on_button), &tray);
    gtk_status_icon_set_visible(icon, TRUE);
    return {};
}

} // namespace platform::webview

G_GNUC_END_IGNORE_DEPRECATIONS
