/*
 * Builds the table that decides which page, in which window, may call which command. Two inputs
 * meet here: the manifests, which define permissions by name, and three rule sets, which hand
 * those permissions to windows and origins. The program's own commands come from the grant bits in
 * the command table, while framework permissions are listed by hand in each rule set.
 * access_table_for_site resolves the two against each other and ends the process if that fails, so
 * no partial table is ever returned.
 */
#include "companion/manifest/app_permissions.h"

#include "companion/manifest/app_commands.h"
#include "companion/src/build_settings.h"
#include "platform/system/fatal_error.h"
#include "platform/webview/acl/framework_permissions.h"

#include <algorithm>
#include <initializer_list>

namespace tindleway {
namespace {

using platform::webview::PermissionRef;
using platform::webview::RuleSet;

constexpr std::string_view https_prefix = "https://";

// The "allow-" permissions of a manifest for the given permission names.
void grant(std::vector<PermissionRef>& permissions, std::string_view manifest,
           std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) {
        permissions.push_back({std::string(manifest), "allow-" + std::string(name)});
    }
}

// The site's pattern with "www." put before the host. A site outside https gets a pattern that
// fails to compile, like the site pattern itself.
std::string www_pattern(std::string_view site) {
    if (!site.starts_with(https_prefix)) {
        return std::string(site) + "/*";
    }
    site.remove_prefix(https_prefix.size());
    return std::string(https_prefix) + "www." + std::string(site) + "/*";
}

// The "allow-" permissions of the program's commands that the rule set grants.
void grant_commands(std::vector<PermissionRef>& permissions, Grant rule_set) {
    for (const Command& command : command_table) {
        // The grants are bits, so one command can belong to several rule sets, as app_info does to
        // main-local and site-pages.
        if (command.granted_by & rule_set) {
            std::string name(command.name);
            // Commands are spelled with underscores and permissions with hyphens: win_close
            // becomes "allow-win-close".
            std::ranges::replace(name, '_', '-');
            permissions.push_back(
                {std::string(platform::webview::app_manifest_key), "allow-" + name});
        }
    }
}

} // namespace

std::map<std::string, platform::webview::PermissionManifest> app_permission_manifests() {
    auto manifests = platform::webview::framework_permission_manifests();
    manifests.emplace(platform::webview::app_manifest_key,
                      platform::webview::command_permissions(app_command_names));
    return manifests;
}

std::vector<RuleSet> app_rule_sets(std::string_view site) {
    // With no remote patterns, this set covers only the program's local pages, and only in the
    // main window.
    RuleSet main_local{.identifier = "main-local",
                       .local = true,
                       .remote = {},
                       .windows = {"main"},
                       .permissions = {}};
    grant_commands(main_local.permissions, Grant::main_local);
    grant(main_local.permissions, "core:window", {"start-dragging"});

    RuleSet site_pages{.identifier = "site-pages",
                       .local = true,
                       .remote = {std::string(site) + "/*", www_pattern(site)},
                       .windows = {"chat", "main"},
                       .permissions = {}};
    grant_commands(site_pages.permissions, Grant::site_pages);
    grant(site_pages.permissions, "core:event", {"listen", "unlisten"});
    grant(
        site_pages.permissions, "core:window",
        {"internal-toggle-maximize", "is-focused", "is-maximized", "is-visible", "start-dragging"});

    // Without remote patterns, a site page gets nothing through this set even inside the toasts
    // window.
    RuleSet toasts_window{.identifier = "toasts-window",
                          .local = true,
                          .remote = {},
                          .windows = {"toasts"},
                          .permissions = {}};
    grant_commands(toasts_window.permissions, Grant::toasts_window);
    grant(toasts_window.permissions, "core:event", {"listen", "unlisten"});

    // The order carries over into the resolved table, where the tests expect the main-local rule
    // ahead of those from site-pages.
    return {std::move(main_local), std::move(site_pages), std::move(toasts_window)};
}

platform::webview::AccessTable access_table_for_site(std::string_view site) {
    auto table =
        platform::webview::resolve_access_table(app_permission_manifests(), app_rule_sets(site));
    if (!table) {
        // This call must not return, since the line after it dereferences the table.
        platform::system::fatal_error(table.error());
    }
    return std::move(*table);
}

platform::webview::AccessTable app_access_table() {
    return access_table_for_site(build::site);
}

} // namespace tindleway
