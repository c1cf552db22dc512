#include "platform/webview/tray/tray.h"

#include "platform/webview/tray/tray_impl.h"

namespace platform::webview {

TrayImpl::~TrayImpl() {
    if (watcher_watch != 0) {
        g_bus_unwatch_name(watcher_watch);
    }
    if (registering) {
        g_cancellable_cancel(registering.get());
    }
    if (registration_retry != 0) {
        g_source_remove(registration_retry);
    }
    if (item_object != 0) {
        g_dbus_connection_unregister_object(bus.get(), item_object);
    }
    if (menu_object != 0) {
        g_dbus_connection_unregister_object(bus.get(), menu_object);
    }
    if (status_icon) {
        g_signal_handlers_disconnect_by_data(status_icon.get(), this);
    }
    if (popup) {
        gtk_widget_destroy(popup.get());
    }
}

std::string TrayImpl::title() const {
    auto owner = app.lock();
    if (owner && !owner->description.config.product_name.empty()) {
        return owner->description.config.product_name;
    }
    return settings.id;
}

void TrayImpl::deliver(const MenuEvent& event) const {
    auto owner = app.lock();
    if (owner && settings.on_menu_event) {
        settings.on_menu_event(App(owner), event);
    }
}

void TrayImpl::deliver(const TrayIconEvent& event) const {
    auto tray = self.lock();
    if (tray && settings.on_tray_icon_event) {
        settings.on_tray_icon_event(TrayIcon(tray), event);
    }
}

TrayIcon::TrayIcon(std::shared_ptr<TrayImpl> tray) : tray_(std::move(tray)) {}

const std::string& TrayIcon::id() const {
    return tray_->settings.id;
}

App TrayIcon::app() const {
    return App(tray_->app.lock());
}

TrayIconBuilder::TrayIconBuilder(std::string id) {
    settings_.id = std::move(id);
}

TrayIconBuilder& TrayIconBuilder::tooltip(std::string text) {
    settings_.tooltip = std::move(text);
    return *this;
}

TrayIconBuilder& TrayIconBuilder::menu(Menu menu) {
    settings_.menu = std::move(menu);
    return *this;
}

TrayIconBuilder& TrayIconBuilder::menu_on_left_click(bool opens) {
    settings_.menu_on_left_click = opens;
    return *this;
}

TrayIconBuilder& TrayIconBuilder::icon(image::RgbaImage icon) {
    settings_.icon = std::move(icon);
    return *this;
}

TrayIconBuilder& TrayIconBuilder::on_menu_event(MenuEventHandler handler) {
    settings_.on_menu_event = std::move(handler);
    return *this;
}

TrayIconBuilder& TrayIconBuilder::on_tray_icon_event(TrayIconEventHandler handler) {
    settings_.on_tray_icon_event = std::move(handler);
    return *this;
}

namespace {

std::expected<TrayIcon, std::string> build_on_main(AppImpl& app, TrayIconSettings settings) {
    auto tray = std::make_shared<TrayImpl>();
    tray->self = tray;
    tray->app = app.self;
    tray->settings = std::move(settings);
    if (tray->settings.menu) {
        tray->popup = make_popup_menu(*tray);
    }

    auto bus = connect_session_bus();
    if (bus && has_status_notifier_watcher(bus->get())) {
        if (auto served = serve_status_notifier_item(*tray, std::move(*bus)); !served) {
            return std::unexpected("failed to serve the tray icon on the session bus: " +
                                   served.error());
        }
    } else {
        std::string why =
            bus ? std::string("no StatusNotifierWatcher on the session bus") : bus.error();
        if (auto shown = show_xembed_icon(*tray); !shown) {
            return std::unexpected("failed to show the tray icon: " + why + ", and " +
                                   shown.error());
        }
    }
    app.trays.push_back(tray);
    return TrayIcon(tray);
}

} // namespace

std::expected<TrayIcon, std::string> TrayIconBuilder::build(const App& app) {
    // Bus objects answer on the main context of the thread that registers them.
    auto built = app.run_on_main([&app, settings = std::move(settings_)]() mutable {
        return build_on_main(app.impl(), std::move(settings));
    });
    if (!built) {
        return std::unexpected(built.error());
    }
    return std::move(*built);
}

} // namespace platform::webview
