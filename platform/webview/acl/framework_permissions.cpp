/*
 * Groups the framework's command names by manifest and turns each group into one manifest of allow
 * and deny permissions. Only names pass through, no handlers.
 */
#include "platform/webview/acl/framework_permissions.h"

#include "platform/webview/app/framework_command_table.h"

#include <string_view>
#include <vector>

namespace platform::webview {

std::map<std::string, PermissionManifest> framework_permission_manifests() {
    constexpr auto commands = framework_command_names();
    std::map<std::string, std::vector<std::string_view>> names;
    for (const FrameworkCommandName& command : commands) {
        // The first command of a manifest creates its empty list.
        names[std::string(command.manifest)].push_back(command.name);
    }
    std::map<std::string, PermissionManifest> manifests;
    for (const auto& [manifest, commands_of_manifest] : names) {
        manifests.emplace(manifest, command_permissions(commands_of_manifest));
    }
    return manifests;
}

} // namespace platform::webview
