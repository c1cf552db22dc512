/*
 * Builds the allow and deny permissions of a list of commands, and the key by which a page calls a
 * command.
 */
#include "platform/webview/acl/acl.h"

#include <algorithm>

namespace platform::webview {

PermissionManifest command_permissions(std::span<const std::string_view> commands) {
    PermissionManifest manifest;
    for (std::string_view command : commands) {
        std::string dashed(command);
        // Only the permission's name is dashed: "is_focused" gives "allow-is-focused", whose allow
        // list still holds "is_focused".
        std::ranges::replace(dashed, '_', '-');
        manifest.permissions["allow-" + dashed] =
            Permission{.allow = {std::string(command)}, .deny = {}};
        manifest.permissions["deny-" + dashed] =
            Permission{.allow = {}, .deny = {std::string(command)}};
    }
    return manifest;
}

std::string command_key(std::string_view manifest_key, std::string_view command) {
    if (manifest_key == app_manifest_key) {
        return std::string(command);
    }
    constexpr std::string_view core_prefix = "core:";
    // "core:window" with "minimize" gives "plugin:window|minimize", the form
    // find_framework_command takes apart.
    if (manifest_key.starts_with(core_prefix)) {
        manifest_key.remove_prefix(core_prefix.size());
    }
    std::string key = "plugin:";
    key.append(manifest_key).append("|").append(command);
    return key;
}

} // namespace platform::webview
