#include "platform/webview/acl/acl.h"

#include "platform/url/url.h"
#include "platform/webview/acl/local_origin.h"
#include "platform/webview/app/invoke.h"
#include "platform/webview/bridge/page_texts.h"

#include <algorithm>
#include <type_traits>

namespace platform::webview {
namespace {

constexpr std::string_view framework_prefix = "plugin:";

// The caller's page, as far as the rules care: local, or remote with its parsed address. An address
// that does not parse is remote and matches no pattern.
struct PageOrigin {
    bool local = false;
    std::optional<url::Url> address;
};

PageOrigin page_origin(std::string_view page_url) {
    auto address = url::parse(page_url);
    if (!address) {
        return {};
    }
    bool local = is_local_page(*address);
    return {.local = local, .address = std::move(*address)};
}

bool any_matches(const std::vector<LabelPattern>& patterns, std::string_view label) {
    return std::ranges::any_of(patterns, [&](const LabelPattern& p) { return p.matches(label); });
}

bool rule_matches(const AccessRule& rule, const PageOrigin& origin, const Caller& caller) {
    bool context_matches = std::visit(
        [&](const auto& context) {
            if constexpr (std::is_same_v<std::decay_t<decltype(context)>, LocalContext>) {
                return origin.local;
            } else {
                return !origin.local && origin.address && context.pattern.matches(*origin.address);
            }
        },
        rule.context);
    return context_matches && (any_matches(rule.webviews, caller.webview_label) ||
                               any_matches(rule.windows, caller.window_label));
}

bool any_rule_matches(const auto& rules_by_key, std::string_view command, const PageOrigin& origin,
                      const Caller& caller) {
    auto rules = rules_by_key.find(command);
    return rules != rules_by_key.end() &&
           std::ranges::any_of(rules->second, [&](const AccessRule& rule) {
               return rule_matches(rule, origin, caller);
           });
}

} // namespace

bool is_local_page(const url::Url& address) {
    // Only what the program serves itself: never an address the network could answer for.
    return address.scheme() == local_scheme;
}

std::optional<std::string> check_access(const AccessTable& table, std::string_view command,
                                        const Caller& caller) {
    PageOrigin origin = page_origin(caller.page_url);
    if (any_rule_matches(table.denied, command, origin, caller)) {
        return not_allowed_text(command);
    }
    // A program without a manifest of its own leaves its own commands unchecked for its own
    // pages; remote pages still need a rule.
    if (!table.has_app_manifest && origin.local && !command.starts_with(framework_prefix)) {
        return std::nullopt;
    }
    if (any_rule_matches(table.rules, command, origin, caller)) {
        return std::nullopt;
    }
    return not_allowed_text(command);
}

} // namespace platform::webview
