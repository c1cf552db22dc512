#pragma once

#include "platform/webview/app/app.h"
#include "platform/webview/window/geometry.h"
#include "platform/image/rgba_image.h"

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform::webview {

struct TrayImpl;

/// A menu entry the user can choose; its id comes back in the menu event.
struct MenuItem {
    std::string id;
    std::string text;
    bool enabled = true;
};

/// A line between menu entries.
struct MenuSeparator {};

using MenuEntry = std::variant<MenuItem, MenuSeparator>;

/// A menu: its entries from top to bottom.
struct Menu {
    std::vector<MenuEntry> entries;
};

/// The user chose a menu item.
struct MenuEvent {
    std::string id;
    friend bool operator==(const MenuEvent&, const MenuEvent&) = default;
};

enum class MouseButton { left, right, middle };
enum class MouseButtonState { pressed, released };

/// What the pointer did on a tray icon.
struct TrayIconEvent {
    enum class Kind { click, double_click, enter, move, leave };
    Kind kind = Kind::click;
    /// The tray icon's id.
    std::string id;
    PhysicalPosition position;
    /// For clicks and double clicks.
    MouseButton button = MouseButton::left;
    MouseButtonState button_state = MouseButtonState::released;

    friend bool operator==(const TrayIconEvent&, const TrayIconEvent&) = default;
};

/// A handle of a built tray icon; it lives until the process ends.
class TrayIcon {
public:
    explicit TrayIcon(std::shared_ptr<TrayImpl> tray);

    const std::string& id() const;
    /// The application the icon belongs to.
    App app() const;

private:
    std::shared_ptr<TrayImpl> tray_;
};

/// Hears a chosen item of a tray icon's menu, on the main thread.
using MenuEventHandler = std::function<void(const App& app, const MenuEvent& event)>;
/// Hears the pointer on a tray icon, on the main thread.
using TrayIconEventHandler = std::function<void(const TrayIcon& tray, const TrayIconEvent& event)>;

/// Everything a tray icon is made with.
struct TrayIconSettings {
    std::string id;
    std::string tooltip;
    std::optional<Menu> menu;
    /// Whether a left click opens the menu too; a right click always does.
    bool menu_on_left_click = true;
    std::optional<image::RgbaImage> icon;
    MenuEventHandler on_menu_event;
    TrayIconEventHandler on_tray_icon_event;
};

/// Puts a tray icon together; `build` shows it. It is a StatusNotifierItem when a watcher is
/// on the session bus, else an icon in the display's XEmbed tray.
class TrayIconBuilder {
public:
    explicit TrayIconBuilder(std::string id);

    TrayIconBuilder& tooltip(std::string text);
    TrayIconBuilder& menu(Menu menu);
    TrayIconBuilder& menu_on_left_click(bool opens);
    TrayIconBuilder& icon(image::RgbaImage icon);
    TrayIconBuilder& on_menu_event(MenuEventHandler handler);
    TrayIconBuilder& on_tray_icon_event(TrayIconEventHandler handler);

    /// Fails when the icon can be shown neither on the session bus nor on the display.
    std::expected<TrayIcon, std::string> build(const App& app);

private:
    TrayIconSettings settings_;
};

} // namespace platform::webview
