/*
 * Creates the GTK top-level windows behind the Window handles and runs them until they are
 * destroyed. create_window checks the label, applies the settings, adds the web view and connects
 * the signals; after that it lists the window in app.windows, starts the page load and tells the
 * plugins. The signal handlers get a raw WindowImpl pointer, and those that report events turn it
 * into a shared one for notify_window_event. Closing goes through request_close, which handlers
 * can veto, while on_destroy does the final unlisting and ends the app after the last window.
 * Window's methods work through on_window and convert between GTK's logical units and physical
 * pixels.
 */
#include "platform/webview/acl/local_origin.h"
#include "platform/webview/window/window_impl.h"

#include <algorithm>
#include <cmath>
#include <gdk/gdkx.h>

namespace platform::webview {
namespace {

// Only ASCII characters count, whatever the locale. "main-2" passes, "my window" fails on its
// space, and an empty label is refused separately because all_of would accept it.
bool is_valid_label(std::string_view label) {
    return !label.empty() && std::ranges::all_of(label, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '/' || c == ':' || c == '_';
    });
}

// The colour channels stay in 0 to 255 while CSS wants alpha in 0 to 1, so only alpha is divided:
// {255, 0, 0, 51} gives "rgba(255,0,0,0.200000)".
std::string css_color(Rgba color) {
    return "rgba(" + std::to_string(color.red) + "," + std::to_string(color.green) + "," +
           std::to_string(color.blue) + "," + std::to_string(color.alpha / 255.0) + ")";
}

// The provider goes on this window's own style context, so the rule does not colour other windows.
// The context takes its own reference, so the local owner can let go on return.
void set_background(GtkWindow* window, Rgba color) {
    GObjectOwner<GtkCssProvider> css(gtk_css_provider_new());
    std::string rule = "window { background-color: " + css_color(color) + "; }";
    gtk_css_provider_load_from_data(css.get(), rule.c_str(), -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window)),
                                   GTK_STYLE_PROVIDER(css.get()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

void set_icon(GtkWindow* window, const image::RgbaImage& icon) {
    // The pixbuf reads height rows of width * 4 bytes without knowing the buffer's length, so the
    // sizes must match exactly: a 32 by 32 icon needs 4096 bytes. A mismatched or empty icon
    // leaves the window's icon as it was.
    if (icon.width == 0 || icon.height == 0 ||
        icon.rgba.size() != std::size_t(icon.width) * icon.height * 4) {
        return;
    }
    // g_bytes_new copies the pixels, so the pixbuf does not depend on how long the caller's image
    // lives.
    GBytesOwner bytes(g_bytes_new(icon.rgba.data(), icon.rgba.size()));
    GObjectOwner<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_bytes(bytes.get(), GDK_COLORSPACE_RGB, TRUE,
                                                             8, int(icon.width), int(icon.height),
                                                             int(icon.width) * 4));
    gtk_window_set_icon(window, pixbuf.get());
}

// A display need not name a primary monitor; the first one then stands in. The result is still
// null when there are no monitors, so callers have to check.
GdkMonitor* primary_gdk_monitor() {
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    return monitor ? monitor : gdk_display_get_monitor(display, 0);
}

GdkMonitor* current_gdk_monitor(GtkWindow* window) {
    GdkDisplay* display = gdk_display_get_default();
    // A window has no GdkWindow until it is realized; before that, the monitor is found from the
    // position GTK holds for it.
    if (GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window))) {
        return gdk_display_get_monitor_at_window(display, surface);
    }
    int x = 0, y = 0;
    gtk_window_get_position(window, &x, &y);
    return gdk_display_get_monitor_at_point(display, x, y);
}

// Scales a rectangle from logical units to pixels: 1920 by 1080 at scale 2 becomes 3840 by 2160.
// Sizes are clamped at 0 because a negative one would wrap to a huge unsigned value; positions may
// be negative, for monitors left of or above the origin.
PhysicalRect physical(const GdkRectangle& area, int scale) {
    return {{area.x * scale, area.y * scale},
            {std::uint32_t(std::max(0, area.width * scale)),
             std::uint32_t(std::max(0, area.height * scale))}};
}

// A null monitor gives an empty optional, so the callers can pass on a failed lookup unchecked. A
// monitor without a model gets an empty name.
std::optional<Monitor> describe(GdkMonitor* monitor) {
    if (!monitor) {
        return std::nullopt;
    }
    int scale = gdk_monitor_get_scale_factor(monitor);
    GdkRectangle geometry, work_area;
    gdk_monitor_get_geometry(monitor, &geometry);
    gdk_monitor_get_workarea(monitor, &work_area);
    const char* model = gdk_monitor_get_model(monitor);
    return Monitor{
        .name = model ? model : "",
        .geometry = physical(geometry, scale),
        .work_area = physical(work_area, scale),
        .scale_factor = double(scale),
    };
}

// Works in logical units, with the requested size, since the window is not on screen yet. With a
// work area of 1920 by 1040 starting at y = 40, an 800 by 600 window goes to x = 560, y = 40 + 220
// = 260.
void center(GtkWindow* window, const LogicalSize& size) {
    GdkMonitor* monitor = primary_gdk_monitor();
    if (!monitor) {
        return;
    }
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    gtk_window_move(window, area.x + (area.width - int(std::lround(size.width))) / 2,
                    area.y + (area.height - int(std::lround(size.height))) / 2);
}

// Window managers compare the time of a focus request with the user's last action and may ignore
// one without a real time. Only X11 can be asked for its server time; elsewhere, or before the
// window is realized, GDK_CURRENT_TIME is used.
guint32 server_time(GtkWindow* window) {
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
    if (surface && GDK_IS_X11_WINDOW(surface)) {
        return gdk_x11_get_server_time(surface);
    }
    return GDK_CURRENT_TIME;
}

bool label_taken(AppImpl& app, std::string_view label) {
    std::lock_guard lock(app.windows_mutex);
    return std::ranges::any_of(app.windows, [label](const auto& w) { return w->label() == label; });
}

int scale_of(const WindowImpl& window) {
    return gtk_widget_get_scale_factor(GTK_WIDGET(window.window));
}

// Returning TRUE keeps GTK from destroying the window by itself, so a user's close goes through
// request_close, where handlers may prevent it.
gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* window = static_cast<WindowImpl*>(data);
    if (auto app = window->app.lock()) {
        request_close(*app, window->weak_from_this().lock());
    }
    return TRUE;
}

void on_destroy(GtkWidget*, gpointer data) {
    auto* raw = static_cast<WindowImpl*>(data);
    auto app = raw->app.lock();
    if (!app) {
        return;
    }
    // This shared pointer keeps the WindowImpl alive to the end of the function, even if the erase
    // below drops the last other reference.
    auto window = raw->weak_from_this().lock();
    if (!window) {
        return;
    }
    // The handlers hold a raw pointer to the WindowImpl, so every object they were connected on
    // must forget it before it can be freed. The view still exists here, as GTK runs connected
    // destroy handlers before its own cleanup.
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(window->view),
                                         raw);
    g_signal_handlers_disconnect_by_data(window->view, raw);
    g_signal_handlers_disconnect_by_data(window->window, raw);
    WindowEvent destroyed(WindowEvent::Kind::destroyed);
    // Listeners hear of the destruction while the window is still listed and not yet marked
    // destroyed.
    notify_window_event(*app, window, destroyed);
    window->destroyed = true;
    bool last = false;
    {
        std::lock_guard lock(app->windows_mutex);
        std::erase(app->windows, window);
        last = app->windows.empty();
    }
    // The count was taken under the lock, but exit is called after its release, so code it runs
    // can take windows_mutex.
    if (last) {
        app->handle().exit(0);
    }
}

// Keeps the state that is_minimized and is_fullscreen return. It changes when the window manager
// reports it, not when minimize or set_fullscreen is called, so a query right after such a call
// may still give the old value.
gboolean on_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
    auto* window = static_cast<WindowImpl*>(data);
    window->minimized = event->new_window_state & GDK_WINDOW_STATE_ICONIFIED;
    window->fullscreen = event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN;
    return FALSE;
}

gboolean on_focus(GtkWidget*, GdkEventFocus* event, gpointer data) {
    auto* raw = static_cast<WindowImpl*>(data);
    if (auto app = raw->app.lock()) {
        // Both focus signals are connected to this handler, and event->in tells them apart.
        WindowEvent focus(event->in ? WindowEvent::Kind::focused : WindowEvent::Kind::unfocused);
        notify_window_event(*app, raw->weak_from_this().lock(), focus);
    }
    return FALSE;
}

gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer data) {
    auto* raw = static_cast<WindowImpl*>(data);
    GdkRectangle now{event->x, event->y, event->width, event->height};
    bool moved = now.x != raw->placed.x || now.y != raw->placed.y;
    bool resized = now.width != raw->placed.width || now.height != raw->placed.height;
    // Stored before anyone is notified, so a handler that moves or resizes the window has the next
    // event compared with this one. One event can report both changes: going from (0, 0) 800 by
    // 600 to (10, 0) 800 by 600 sends moved only.
    raw->placed = now;
    auto app = raw->app.lock();
    if (!app) {
        return FALSE;
    }
    auto window = raw->weak_from_this().lock();
    if (moved) {
        WindowEvent move(WindowEvent::Kind::moved);
        notify_window_event(*app, window, move);
    }
    if (resized) {
        WindowEvent resize(WindowEvent::Kind::resized);
        notify_window_event(*app, window, resize);
    }
    return FALSE;
}

// The allowed functions belong to the GdkWindow, which exists only from realization on, so
// apply_settings cannot set them.
void on_realize(GtkWidget* widget, gpointer data) {
    auto* window = static_cast<WindowImpl*>(data);
    if (!window->settings.maximizable) {
        // With GDK_FUNC_ALL set, the other bits name what is taken away.
        gdk_window_set_functions(gtk_widget_get_window(widget),
                                 GdkWMFunction(GDK_FUNC_ALL | GDK_FUNC_MAXIMIZE));
    }
}

// Has to run before the window is realized, because the visual chosen for transparency cannot be
// changed afterwards.
void apply_settings(WindowImpl& impl) {
    const WindowSettings& settings = impl.settings;
    GtkWindow* window = impl.window;
    gtk_window_set_title(window, settings.title.c_str());
    gtk_window_set_default_size(window, int(std::lround(settings.inner_size.width)),
                                int(std::lround(settings.inner_size.height)));
    if (settings.min_inner_size) {
        GdkGeometry hints{};
        hints.min_width = int(std::lround(settings.min_inner_size->width));
        hints.min_height = int(std::lround(settings.min_inner_size->height));
        gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
    }
    gtk_window_set_decorated(window, settings.decorations);
    gtk_window_set_resizable(window, settings.resizable);
    gtk_window_set_keep_above(window, settings.always_on_top);
    gtk_window_set_skip_taskbar_hint(window, settings.skip_taskbar);
    gtk_window_set_skip_pager_hint(window, settings.skip_taskbar);
    gtk_window_set_accept_focus(window, settings.focusable);
    gtk_window_set_focus_on_map(window, settings.focusable);
    if (settings.transparent) {
        GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(window));
        // Without an RGBA visual on the screen the window keeps its normal visual, and
        // transparency has no alpha channel to work with.
        if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen)) {
            gtk_widget_set_visual(GTK_WIDGET(window), visual);
        }
        gtk_widget_set_app_paintable(GTK_WIDGET(window), TRUE);
    }
    // An explicit colour wins over transparency. A transparent window without one gets a fully
    // clear background, since the theme's would otherwise be painted behind the page.
    if (settings.background_color) {
        set_background(window, *settings.background_color);
    } else if (settings.transparent) {
        set_background(window, Rgba{0, 0, 0, 0});
    }
    if (settings.centered) {
        center(window, settings.inner_size);
    }
}

} // namespace

// Leading slashes are dropped and one is put back, so "index.html", "/index.html" and
// "//index.html" give the same address. An empty path gives the root.
std::string page_address(const WindowPage& page) {
    if (const auto* local = std::get_if<LocalPage>(&page)) {
        std::string_view path = local->path;
        while (path.starts_with('/')) {
            path.remove_prefix(1);
        }
        return std::string(local_scheme) + "://" + std::string(local_scheme_host) + "/" +
               std::string(path);
    }
    return std::get<ExternalPage>(page).url;
}

// Plugins hear the event first, then the app's handlers, all on the same event object. It is
// passed by non-const reference so that request_close can read back whether one of them prevented
// the close.
void notify_window_event(AppImpl& app, const std::shared_ptr<WindowImpl>& window,
                         WindowEvent& event) {
    if (!window) {
        return;
    }
    Window handle = window->handle(window);
    for (auto& plugin : app.plugins) {
        plugin->window_event(handle, event);
    }
    for (auto& handler : app.window_event_handlers) {
        handler(handle, event);
    }
}

void request_close(AppImpl& app, const std::shared_ptr<WindowImpl>& window) {
    if (!window || window->destroyed) {
        return;
    }
    WindowEvent close(WindowEvent::Kind::close_requested);
    notify_window_event(app, window, close);
    // A listener may have destroyed the window during the notification, so the flag is read again
    // before the widget is touched.
    if (!close.close_prevented() && !window->destroyed) {
        gtk_widget_destroy(GTK_WIDGET(window->window));
    }
}

std::expected<std::shared_ptr<WindowImpl>, std::string>
create_window(AppImpl& app, const WindowSettings& settings) {
    // Both label checks come before any widget is made, so a refused window leaves nothing to
    // undo.
    if (!is_valid_label(settings.label)) {
        return std::unexpected(
            "window labels must be letters, digits, \"-\", \"/\", \":\" or \"_\": `" +
            settings.label + "`");
    }
    if (label_taken(app, settings.label)) {
        return std::unexpected("a window with label `" + settings.label + "` already exists");
    }
    // The object must belong to a shared_ptr from the start, because create_webview takes a weak
    // reference from it.
    auto impl = std::make_shared<WindowImpl>();
    impl->app = app.self;
    impl->settings = settings;
    impl->window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    if (app.description.default_window_icon) {
        set_icon(impl->window, *app.description.default_window_icon);
    }
    apply_settings(*impl);
    impl->view = create_webview(app, *impl);
    gtk_container_add(GTK_CONTAINER(impl->window), GTK_WIDGET(impl->view));
    gtk_widget_show(GTK_WIDGET(impl->view));

    // The handlers get a raw pointer that owns nothing; on_destroy disconnects them before the
    // WindowImpl can go away.
    g_signal_connect(impl->window, "delete-event", G_CALLBACK(on_delete), impl.get());
    g_signal_connect(impl->window, "destroy", G_CALLBACK(on_destroy), impl.get());
    g_signal_connect(impl->window, "window-state-event", G_CALLBACK(on_state), impl.get());
    g_signal_connect(impl->window, "focus-in-event", G_CALLBACK(on_focus), impl.get());
    g_signal_connect(impl->window, "focus-out-event", G_CALLBACK(on_focus), impl.get());
    g_signal_connect(impl->window, "realize", G_CALLBACK(on_realize), impl.get());
    g_signal_connect(impl->window, "configure-event", G_CALLBACK(on_configure), impl.get());
    {
        std::lock_guard lock(app.windows_mutex);
        // Listed before plugins are called, so if one destroys the window in window_created,
        // on_destroy finds the entry to remove.
        app.windows.push_back(impl);
    }
    webkit_web_view_load_uri(impl->view, page_address(settings.page).c_str());

    Window handle = impl->handle(impl);
    for (auto& plugin : app.plugins) {
        plugin->window_created(handle);
    }
    // A plugin may have destroyed the window just now; its widget must then not be shown or
    // realized.
    if (impl->destroyed) {
        return impl;
    }
    if (settings.visible) {
        gtk_widget_show(GTK_WIDGET(impl->window));
    } else {
        // A hidden window still exists on the display, unmapped.
        gtk_widget_realize(GTK_WIDGET(impl->window));
    }
    return impl;
}

// Holds the window weakly, so a handle kept for long does not keep the window alive. The label is
// stored beside it and stays readable afterwards.
Window::Window(std::weak_ptr<WindowImpl> window, std::string label)
    : window_(std::move(window)), label_(std::move(label)) {}

Webview Window::webview() const {
    return Webview(window_, label_);
}

std::expected<void, std::string> Window::show() const {
    return on_window(window_, [](WindowImpl& w) { gtk_widget_show(GTK_WIDGET(w.window)); });
}

std::expected<void, std::string> Window::hide() const {
    return on_window(window_, [](WindowImpl& w) { gtk_widget_hide(GTK_WIDGET(w.window)); });
}

std::expected<void, std::string> Window::minimize() const {
    return on_window(window_, [](WindowImpl& w) { gtk_window_iconify(w.window); });
}

std::expected<void, std::string> Window::unminimize() const {
    return on_window(window_, [](WindowImpl& w) { gtk_window_deiconify(w.window); });
}

std::expected<void, std::string> Window::maximize() const {
    return on_window(window_, [](WindowImpl& w) { gtk_window_maximize(w.window); });
}

std::expected<void, std::string> Window::unmaximize() const {
    return on_window(window_, [](WindowImpl& w) { gtk_window_unmaximize(w.window); });
}

std::expected<void, std::string> Window::set_focus() const {
    return on_window(window_, [](WindowImpl& w) {
        gtk_window_present_with_time(w.window, server_time(w.window));
    });
}

// Takes the same path as the user's close button, so success means the request was made, not that
// the window is gone.
std::expected<void, std::string> Window::close() const {
    return on_window(window_, [](WindowImpl& w) {
        if (auto app = w.app.lock()) {
            request_close(*app, w.weak_from_this().lock());
        }
    });
}

std::expected<void, std::string> Window::start_dragging() const {
    return on_window(window_, [](WindowImpl& w) {
        const auto& press = w.last_press;
        // The window manager takes over the drag from the button press recorded on the web view.
        // Without a recorded press, button 1 and the current server time stand in.
        gtk_window_begin_move_drag(w.window, press.button ? int(press.button) : 1,
                                   int(press.x_root), int(press.y_root),
                                   press.time ? press.time : server_time(w.window));
    });
}

std::expected<bool, std::string> Window::is_maximized() const {
    return on_window(window_,
                     [](WindowImpl& w) -> bool { return gtk_window_is_maximized(w.window); });
}

std::expected<bool, std::string> Window::is_minimized() const {
    return on_window(window_, [](WindowImpl& w) { return w.minimized; });
}

// Reads GTK's visible flag, which minimizing does not clear: a minimized window still counts as
// visible.
std::expected<bool, std::string> Window::is_visible() const {
    return on_window(window_, [](WindowImpl& w) -> bool {
        return gtk_widget_get_visible(GTK_WIDGET(w.window));
    });
}

std::expected<bool, std::string> Window::is_focused() const {
    return on_window(window_, [](WindowImpl& w) -> bool { return gtk_window_is_active(w.window); });
}

std::expected<bool, std::string> Window::is_decorated() const {
    return on_window(window_,
                     [](WindowImpl& w) -> bool { return gtk_window_get_decorated(w.window); });
}

std::expected<bool, std::string> Window::is_fullscreen() const {
    return on_window(window_, [](WindowImpl& w) { return w.fullscreen; });
}

std::expected<bool, std::string> Window::is_maximizable() const {
    return on_window(window_, [](WindowImpl& w) { return w.settings.maximizable; });
}

std::expected<bool, std::string> Window::is_resizable() const {
    return on_window(window_,
                     [](WindowImpl& w) -> bool { return gtk_window_get_resizable(w.window); });
}

// GTK reports no outcome for this hint, so true means only that it was passed on.
std::expected<bool, std::string> Window::set_always_on_top(bool on_top) const {
    return on_window(window_, [on_top](WindowImpl& w) {
        gtk_window_set_keep_above(w.window, on_top);
        return true;
    });
}

std::expected<void, std::string> Window::set_decorations(bool decorated) const {
    return on_window(window_,
                     [decorated](WindowImpl& w) { gtk_window_set_decorated(w.window, decorated); });
}

std::expected<void, std::string> Window::set_fullscreen(bool fullscreen) const {
    return on_window(window_, [fullscreen](WindowImpl& w) {
        if (fullscreen) {
            gtk_window_fullscreen(w.window);
        } else {
            gtk_window_unfullscreen(w.window);
        }
    });
}

std::expected<std::string, std::string> Window::title() const {
    return on_window(window_, [](WindowImpl& w) {
        const char* title = gtk_window_get_title(w.window);
        return std::string(title ? title : "");
    });
}

std::expected<double, std::string> Window::scale_factor() const {
    return on_window(window_, [](WindowImpl& w) { return double(scale_of(w)); });
}

// GTK's size leaves out the window manager's frame. At scale 2, a logical 800 by 600 is returned
// as 1600 by 1200.
std::expected<PhysicalSize, std::string> Window::inner_size() const {
    return on_window(window_, [](WindowImpl& w) {
        int width = 0, height = 0, scale = scale_of(w);
        gtk_window_get_size(w.window, &width, &height);
        return PhysicalSize{std::uint32_t(std::max(0, width * scale)),
                            std::uint32_t(std::max(0, height * scale))};
    });
}

std::expected<PhysicalPosition, std::string> Window::outer_position() const {
    return on_window(window_, [](WindowImpl& w) {
        int x = 0, y = 0, scale = scale_of(w);
        gtk_window_get_position(w.window, &x, &y);
        return PhysicalPosition{x * scale, y * scale};
    });
}

std::expected<void, std::string> Window::set_size(PhysicalSize size) const {
    return on_window(window_, [size](WindowImpl& w) {
        const int scale = scale_of(w);
        // Integer division rounds down, and GTK needs at least 1: at scale 2, a width of 1601
        // becomes 800 and a width of 1 becomes 1 instead of 0.
        const int width = std::max(1, int(size.width) / scale);
        const int height = std::max(1, int(size.height) / scale);
        // A window that the user may not resize ignores resize requests and keeps the size
        // its web view last had: only its own size request moves it.
        if (!gtk_window_get_resizable(w.window)) {
            gtk_widget_set_size_request(GTK_WIDGET(w.window), width, height);
        }
        gtk_window_resize(w.window, width, height);
    });
}

std::expected<void, std::string> Window::set_position(PhysicalPosition position) const {
    return on_window(window_, [position](WindowImpl& w) {
        int scale = scale_of(w);
        // Division truncates toward zero, so at scale 2 an x of 5 becomes 2 and an x of -5 becomes
        // -2.
        gtk_window_move(w.window, position.x / scale, position.y / scale);
    });
}

std::expected<std::optional<Monitor>, std::string> Window::current_monitor() const {
    return on_window(window_,
                     [](WindowImpl& w) { return describe(current_gdk_monitor(w.window)); });
}

// Needs nothing from the window but still goes through on_window, like the other queries. Finding
// no monitor is a success with an empty optional, not an error.
std::expected<std::optional<Monitor>, std::string> Window::primary_monitor() const {
    return on_window(window_, [](WindowImpl&) { return describe(primary_gdk_monitor()); });
}

} // namespace platform::webview
