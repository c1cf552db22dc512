/*
 * Puts an icon with a menu in the system tray and turns its events into two actions: showing the
 * main window or ending the program. `build_tray` registers both handlers before it builds the
 * icon. Menu choices are told apart by item id, and pointer events pass through
 * `shows_main_window` first.
 */
#include "companion/src/windows/tray.h"

#include "companion/src/windows/main_window.h"

namespace tindleway {

namespace webview = platform::webview;

namespace {

constexpr std::string_view product_name = "Tindleway";

} // namespace

webview::Menu tray_menu() {
    // The ids have to match the strings `on_tray_menu_event` compares; it ignores an id it does
    // not know.
    webview::MenuItem open{"open", "Open " + std::string(product_name)};
    webview::MenuItem quit{"quit", "Quit " + std::string(product_name)};
    return webview::Menu{{std::move(open), webview::MenuSeparator{}, std::move(quit)}};
}

std::expected<void, std::string> build_tray(webview::App& app) {
    webview::TrayIconBuilder tray("tindleway");
    // The menu stays off the left click because `on_tray_icon_event` uses that click for the main
    // window.
    tray.tooltip(std::string(product_name))
        .menu(tray_menu())
        .menu_on_left_click(false)
        .on_menu_event(on_tray_menu_event)
        .on_tray_icon_event(on_tray_icon_event);
    if (const auto& icon = app.description().default_window_icon) {
        tray.icon(*icon);
    }
    if (auto built = tray.build(app); !built) {
        return std::unexpected(built.error());
    }
    return {};
}

void on_tray_menu_event(const webview::App& app, const webview::MenuEvent& event) {
    if (event.id == "open") {
        show_main_window(app);
    } else if (event.id == "quit") {
        app.exit(0);
    }
}

bool shows_main_window(const webview::TrayIconEvent& event) {
    // Press and release are separate states of a click, so accepting only one of them avoids
    // acting twice.
    return event.kind == webview::TrayIconEvent::Kind::click &&
           event.button == webview::MouseButton::left &&
           event.button_state == webview::MouseButtonState::released;
}

void on_tray_icon_event(const webview::TrayIcon& tray, const webview::TrayIconEvent& event) {
    if (shows_main_window(event)) {
        show_main_window(tray.app());
    }
}

} // namespace tindleway
