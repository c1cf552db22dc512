/*
 * Flattens rule sets into two maps from command key to access rules, one for allowed and one for
 * denied commands. For each set it first builds the origins and window patterns, then looks up
 * each permission and writes one rule per command and origin. The first name or pattern that does
 * not resolve ends the work with an error, and the partly filled table is dropped.
 */
#include "platform/webview/acl/acl.h"

namespace platform::webview {

std::expected<AccessTable, std::string>
resolve_access_table(const std::map<std::string, PermissionManifest>& manifests,
                     std::span<const RuleSet> rule_sets) {
    AccessTable table;
    table.has_app_manifest = manifests.contains(std::string(app_manifest_key));

    for (const RuleSet& rule_set : rule_sets) {
        // The order here becomes the order of the rules: local first, then the remote patterns as
        // listed.
        std::vector<decltype(AccessRule::context)> contexts;
        if (rule_set.local) {
            contexts.emplace_back(LocalContext{});
        }
        for (const std::string& text : rule_set.remote) {
            auto pattern = UrlPattern::compile(text);
            if (!pattern) {
                return std::unexpected("rule set " + rule_set.identifier + ": URL pattern " + text +
                                       " is not supported");
            }
            contexts.emplace_back(RemoteContext{std::move(*pattern)});
        }
        std::vector<LabelPattern> windows;
        for (const std::string& glob : rule_set.windows) {
            windows.emplace_back(glob);
        }

        auto add_rules = [&](auto& rules_by_key, std::string_view manifest_key,
                             const std::vector<std::string>& commands) {
            for (const std::string& command : commands) {
                // Sets that name the same command append to one list. A set without origins still
                // creates the key, but with no rule of its own.
                auto& rules = rules_by_key[command_key(manifest_key, command)];
                for (const auto& context : contexts) {
                    // With no web-view patterns, a rule built here can match only through the
                    // window label.
                    rules.push_back(
                        AccessRule{.context = context, .windows = windows, .webviews = {}});
                }
            }
        };
        for (const PermissionRef& ref : rule_set.permissions) {
            auto manifest = manifests.find(ref.manifest);
            if (manifest == manifests.end()) {
                return std::unexpected("rule set " + rule_set.identifier +
                                       ": no permission manifest " + ref.manifest);
            }
            auto permission = manifest->second.permissions.find(ref.permission);
            if (permission == manifest->second.permissions.end()) {
                return std::unexpected("rule set " + rule_set.identifier + ": manifest " +
                                       ref.manifest + " has no permission " + ref.permission);
            }
            add_rules(table.rules, ref.manifest, permission->second.allow);
            // Denials carry the same origins and windows as the set, so they refuse the command
            // only there.
            add_rules(table.denied, ref.manifest, permission->second.deny);
        }
    }
    return table;
}

} // namespace platform::webview
