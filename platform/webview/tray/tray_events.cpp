#include "platform/webview/tray/tray_events.h"

namespace platform::webview {
namespace {

std::optional<MouseButton> mouse_button(guint button) {
    switch (button) {
    case GDK_BUTTON_PRIMARY:
        return MouseButton::left;
    case GDK_BUTTON_MIDDLE:
        return MouseButton::middle;
    case GDK_BUTTON_SECONDARY:
        return MouseButton::right;
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<TrayIconEvent> status_notifier_click(std::string_view method, std::string id,
                                                   PhysicalPosition position) {
    std::optional<MouseButton> button;
    if (method == "Activate") {
        button = MouseButton::left;
    } else if (method == "SecondaryActivate") {
        button = MouseButton::middle;
    } else if (method == "ContextMenu") {
        button = MouseButton::right;
    } else {
        return std::nullopt;
    }
    return TrayIconEvent{TrayIconEvent::Kind::click, std::move(id), position, *button,
                         MouseButtonState::released};
}

std::optional<TrayIconEvent> status_icon_button_event(GdkEventType type, guint button,
                                                      std::string id, PhysicalPosition position) {
    auto which = mouse_button(button);
    if (!which) {
        return std::nullopt;
    }
    TrayIconEvent event{TrayIconEvent::Kind::click, std::move(id), position, *which,
                        MouseButtonState::pressed};
    switch (type) {
    case GDK_BUTTON_PRESS:
        return event;
    case GDK_2BUTTON_PRESS:
        event.kind = TrayIconEvent::Kind::double_click;
        return event;
    case GDK_BUTTON_RELEASE:
        event.button_state = MouseButtonState::released;
        return event;
    default:
        return std::nullopt;
    }
}

bool opens_menu(MouseButton button, bool menu_on_left_click) {
    return button == MouseButton::right || (button == MouseButton::left && menu_on_left_click);
}

} // namespace platform::webview
