/*
 * Builds the policy header from a copy of the directives, adding script hashes first and joining
 * the result afterwards. Directives come out in the map's alphabetical order.
 */
#include "platform/webview/pages/content_security_policy.h"

namespace platform::webview {

std::string content_security_policy(const std::map<std::string, std::string>& policy,
                                    std::span<const std::string_view> script_hashes) {
    std::map<std::string, std::string> directives = policy;
    // Without hashes no "script-src" is created, so scripts stay under whatever the policy says.
    if (!script_hashes.empty()) {
        // An existing entry is kept as it is, and the hashes are appended to it.
        auto [script_src, inserted] = directives.try_emplace("script-src");
        // A policy without "script-src" falls back to "default-src"; start from it, so adding
        // hashes narrows nothing.
        if (inserted) {
            if (auto fallback = directives.find("default-src"); fallback != directives.end()) {
                script_src->second = fallback->second;
            }
        }
        for (std::string_view hash : script_hashes) {
            if (!script_src->second.empty()) {
                script_src->second += ' ';
            }
            script_src->second += hash;
        }
    }
    std::string header;
    for (const auto& [name, sources] : directives) {
        if (!header.empty()) {
            header += "; ";
        }
        header += name;
        // A directive without sources is written as its bare name, with no trailing space.
        if (!sources.empty()) {
            header += ' ';
            header += sources;
        }
    }
    return header;
}

} // namespace platform::webview
