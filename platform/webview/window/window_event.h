#pragma once

namespace platform::webview {

/// Something that happened to a window, as window-event handlers and plugins see it.
class WindowEvent {
public:
    enum class Kind {
        /// The user, the window manager or the page asked to close; a handler may veto it.
        close_requested,
        destroyed,
        focused,
        unfocused,
        moved,
        resized,
    };

    explicit WindowEvent(Kind kind) : kind_(kind) {}
    Kind kind() const { return kind_; }

    /// Keeps the window open after a close request.
    void prevent_close() { close_prevented_ = true; }
    bool close_prevented() const { return close_prevented_; }

private:
    Kind kind_;
    bool close_prevented_ = false;
};

} // namespace platform::webview
