#pragma once

// The framework's own page commands, behind the page API's event and window objects. No GTK here:
// the permission manifests are made from the names, the engine library runs the handlers.

#include <array>
#include <cstddef>
#include <memory>
#include <string_view>

namespace platform::webview {

struct AppImpl;
struct Invoke;
struct WindowImpl;

/// One framework command, called by pages as "plugin:<namespace>|<name>" ("core:" left off).
struct FrameworkCommand {
    /// Answers the call, on the main thread, for the window whose page made it.
    using Handler = void (*)(AppImpl& app, const std::shared_ptr<WindowImpl>& window,
                             const Invoke& call);

    /// The permission manifest it belongs to: "core:event" or "core:window".
    std::string_view manifest;
    std::string_view name;
    Handler handler;
};

void listen_command(AppImpl&, const std::shared_ptr<WindowImpl>&, const Invoke&);
void unlisten_command(AppImpl&, const std::shared_ptr<WindowImpl>&, const Invoke&);
void close_command(AppImpl&, const std::shared_ptr<WindowImpl>&, const Invoke&);
void internal_toggle_maximize_command(AppImpl&, const std::shared_ptr<WindowImpl>&, const Invoke&);
void is_focused_command(AppImpl&, const std::shared_ptr<WindowImpl>&, const Invoke&);
void is_maximized_command(AppImpl&, const std::shared_ptr<WindowImpl>&, const Invoke&);
void is_visible_command(AppImpl&, const std::shared_ptr<WindowImpl>&, const Invoke&);
void minimize_command(AppImpl&, const std::shared_ptr<WindowImpl>&, const Invoke&);
void start_dragging_command(AppImpl&, const std::shared_ptr<WindowImpl>&, const Invoke&);

/// Every framework command, once: its permissions and its routing are made from this.
inline constexpr FrameworkCommand framework_command_table[] = {
    {"core:event", "listen", listen_command},
    {"core:event", "unlisten", unlisten_command},
    {"core:window", "close", close_command},
    {"core:window", "internal_toggle_maximize", internal_toggle_maximize_command},
    {"core:window", "is_focused", is_focused_command},
    {"core:window", "is_maximized", is_maximized_command},
    {"core:window", "is_visible", is_visible_command},
    {"core:window", "minimize", minimize_command},
    {"core:window", "start_dragging", start_dragging_command},
};

/// The row a page's command key names ("plugin:window|minimize"), or null. Allocates nothing.
constexpr const FrameworkCommand* find_framework_command(std::string_view key) {
    constexpr std::string_view plugin = "plugin:";
    constexpr std::string_view core = "core:";
    if (!key.starts_with(plugin)) {
        return nullptr;
    }
    key.remove_prefix(plugin.size());
    const std::size_t bar = key.find('|');
    if (bar == std::string_view::npos) {
        return nullptr;
    }
    const std::string_view space = key.substr(0, bar);
    const std::string_view name = key.substr(bar + 1);
    for (const FrameworkCommand& command : framework_command_table) {
        std::string_view manifest = command.manifest;
        if (manifest.starts_with(core)) {
            manifest.remove_prefix(core.size());
        }
        if (manifest == space && command.name == name) {
            return &command;
        }
    }
    return nullptr;
}

/// A framework command's manifest and name, without its handler.
struct FrameworkCommandName {
    std::string_view manifest;
    std::string_view name;
};

/// Every framework command's manifest and name, in table order. Made at compile time, so the
/// permissions can be made where the handlers are not linked.
consteval std::array<FrameworkCommandName, std::size(framework_command_table)>
framework_command_names() {
    std::array<FrameworkCommandName, std::size(framework_command_table)> names{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        names[i] = {framework_command_table[i].manifest, framework_command_table[i].name};
    }
    return names;
}

} // namespace platform::webview
