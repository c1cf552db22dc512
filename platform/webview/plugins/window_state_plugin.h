#pragma once

#include "platform/plugins/window_state.h"
#include "platform/webview/app/plugin.h"

#include <optional>
#include <set>
#include <string>

namespace platform::webview {

/// Window-geometry persistence as a plugin: size, position, maximized, decorations and fullscreen
/// of every window but the untracked ones are restored when the window is made, and written to
/// the application's ".window-state.json" when the event loop ends. Visibility is never kept.
class WindowStatePlugin : public Plugin {
public:
    explicit WindowStatePlugin(std::set<std::string, std::less<>> untracked_labels);

    std::string_view name() const override { return "window-state"; }
    std::expected<void, std::string> initialize(App& app) override;
    void window_created(const Window& window) override;
    void window_event(const Window& window, const WindowEvent& event) override;
    void loop_ended(App& app) override;

private:
    void capture(const Window& window);

    std::set<std::string, std::less<>> untracked_;
    std::optional<plugins::WindowStateStore> store_;
};

} // namespace platform::webview
