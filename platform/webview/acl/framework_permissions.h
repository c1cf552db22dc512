#pragma once

#include "platform/webview/acl/acl.h"

#include <map>
#include <string>

namespace platform::webview {

/// The framework's own permission manifests: "core:event" and "core:window", with an "allow-" and
/// a "deny-" permission for each command that the bridge routes in that namespace.
std::map<std::string, PermissionManifest> framework_permission_manifests();

} // namespace platform::webview
