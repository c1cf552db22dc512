#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::url {
class Url;
}

namespace platform::webview {

struct Caller;

/// What one permission allows and denies, by command name.
struct Permission {
    std::vector<std::string> allow;
    std::vector<std::string> deny;
};

/// The permissions of one namespace ("__app-acl__", "core:window", ...).
struct PermissionManifest {
    std::map<std::string, Permission> permissions;
    /// The "default" set's permission references, when the manifest has one.
    std::optional<std::vector<std::string>> default_set;
};

/// A glob over window or web-view labels ("*" and "?" wildcards).
class LabelPattern {
public:
    explicit LabelPattern(std::string glob);
    bool matches(std::string_view label) const;
    const std::string& text() const { return glob_; }

private:
    std::string glob_;
};

/// The subset of URL patterns the rules use: an https origin followed by "/*".
class UrlPattern {
public:
    /// Compiles the pattern text; absent when it is outside the supported subset.
    static std::optional<UrlPattern> compile(std::string_view text);
    bool matches(const url::Url& address) const;
    const std::string& text() const { return text_; }

private:
    UrlPattern() = default;
    std::string text_;
    std::string host_;
};

/// The origin a rule applies to: the program's compiled-in pages, or remote pages of a pattern.
struct LocalContext {};
struct RemoteContext {
    UrlPattern pattern;
};

/// One entry of the access table.
struct AccessRule {
    std::variant<LocalContext, RemoteContext> context;
    std::vector<LabelPattern> windows;
    std::vector<LabelPattern> webviews;
};

/// Resolved permissions: for each command key its rules, keys in byte order.
struct AccessTable {
    std::map<std::string, std::vector<AccessRule>, std::less<>> rules;
    std::map<std::string, std::vector<AccessRule>, std::less<>> denied;
    /// Set when the description holds a permission manifest of the program's own.
    bool has_app_manifest = false;
};

/// Decides one page call before anything of it runs: nothing when a rule admits it, else the
/// refusal text the page's promise rejects with ("Command {} not allowed by ACL").
std::optional<std::string> check_access(const AccessTable& table, std::string_view command,
                                        const Caller& caller);

} // namespace platform::webview
