#include "platform/webview/acl/framework_permissions.h"

#include <array>
#include <string_view>

namespace platform::webview {
namespace {

// The commands behind the page API's event and window objects.
constexpr std::array<std::string_view, 2> event_commands = {"listen", "unlisten"};
constexpr std::array<std::string_view, 7> window_commands = {
    "close",    "internal_toggle_maximize", "is_focused", "is_maximized", "is_visible",
    "minimize", "start_dragging",
};

} // namespace

std::map<std::string, PermissionManifest> framework_permission_manifests() {
    return {
        {"core:event", command_permissions(event_commands)},
        {"core:window", command_permissions(window_commands)},
    };
}

} // namespace platform::webview
