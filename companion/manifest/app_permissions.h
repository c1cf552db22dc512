#pragma once

#include "platform/webview/acl/acl.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tindleway {

/// Every permission manifest of the program: the framework's, and "__app-acl__" for its own
/// commands.
std::map<std::string, platform::webview::PermissionManifest> app_permission_manifests();

/// The program's rule sets `main-local`, `site-pages` and `toasts-window`, in that order, with the
/// remote patterns of the given site origin.
std::vector<platform::webview::RuleSet> app_rule_sets(std::string_view site);

/// The rule sets resolved against the manifests for a site origin; a rule set that does not
/// resolve stops the process.
platform::webview::AccessTable access_table_for_site(std::string_view site);

/// The access table for the product site the program was built for.
platform::webview::AccessTable app_access_table();

} // namespace tindleway
