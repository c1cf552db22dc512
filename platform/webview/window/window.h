#pragma once

#include "platform/webview/window/geometry.h"
#include "platform/webview/window/webview.h"

#include <expected>
#include <memory>
#include <optional>
#include <string>

namespace platform::webview {

struct WindowImpl;

/// A handle of one window. Every operation may be called from any thread: it runs on the main
/// thread (at once when called there, else the caller waits) and fails once the window is gone.
class Window {
public:
    Window(std::weak_ptr<WindowImpl> window, std::string label);

    const std::string& label() const { return label_; }
    Webview webview() const;

    std::expected<void, std::string> show() const;
    std::expected<void, std::string> hide() const;
    std::expected<void, std::string> minimize() const;
    std::expected<void, std::string> unminimize() const;
    std::expected<void, std::string> maximize() const;
    std::expected<void, std::string> unmaximize() const;
    std::expected<void, std::string> set_focus() const;
    /// Asks for a close, as the window manager's close button does: handlers may veto it.
    std::expected<void, std::string> close() const;
    /// Starts moving the window with the pointer, from the last press of a mouse button.
    std::expected<void, std::string> start_dragging() const;

    std::expected<bool, std::string> is_maximized() const;
    std::expected<bool, std::string> is_minimized() const;
    std::expected<bool, std::string> is_visible() const;
    std::expected<bool, std::string> is_focused() const;
    std::expected<bool, std::string> is_decorated() const;
    std::expected<bool, std::string> is_fullscreen() const;
    std::expected<bool, std::string> is_maximizable() const;
    std::expected<bool, std::string> is_resizable() const;

    /// Keeps the window above others, or stops doing so; true when the request was made.
    std::expected<bool, std::string> set_always_on_top(bool on_top) const;
    std::expected<void, std::string> set_decorations(bool decorated) const;
    std::expected<void, std::string> set_fullscreen(bool fullscreen) const;

    std::expected<std::string, std::string> title() const;
    std::expected<double, std::string> scale_factor() const;
    /// The size of the content area, without frame.
    std::expected<PhysicalSize, std::string> inner_size() const;
    /// The position of the window's top-left corner, frame included.
    std::expected<PhysicalPosition, std::string> outer_position() const;
    std::expected<void, std::string> set_size(PhysicalSize size) const;
    std::expected<void, std::string> set_position(PhysicalPosition position) const;

    /// The monitor the window is on; absent when none is known.
    std::expected<std::optional<Monitor>, std::string> current_monitor() const;
    std::expected<std::optional<Monitor>, std::string> primary_monitor() const;

private:
    std::weak_ptr<WindowImpl> window_;
    std::string label_;
};

} // namespace platform::webview
