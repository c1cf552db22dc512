#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <span>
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

/// The manifest key under which a program's own commands are listed.
inline constexpr std::string_view app_manifest_key = "__app-acl__";

/// A manifest with an "allow-" and a "deny-" permission for each command, named after the command
/// with every "_" replaced by "-", and no default set.
PermissionManifest command_permissions(std::span<const std::string_view> commands);

/// The key by which a page calls a command of a manifest: a program command by its plain name,
/// a framework or plugin command as "plugin:<namespace>|<command>" ("core:" left off).
std::string command_key(std::string_view manifest_key, std::string_view command);

/// A glob over window or web-view labels ("*" and "?" wildcards).
class LabelPattern {
public:
    explicit LabelPattern(std::string glob);
    bool matches(std::string_view label) const;
    const std::string& text() const { return glob_; }

private:
    std::string glob_;
};

/// The subset of URL patterns the rules use: an https origin followed by "/*", which matches every
/// https address of that host and port, whatever its path, query, fragment or credentials.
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
    /// The explicit port, absent for https's default.
    std::optional<std::uint16_t> port_;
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

/// A permission named by the manifest that defines it.
struct PermissionRef {
    std::string manifest;
    std::string permission;
};

/// A rule set: grants the commands of its permissions to pages of its origins in its windows.
struct RuleSet {
    std::string identifier;
    /// Whether the program's compiled-in pages are covered.
    bool local = false;
    /// URL patterns of the remote pages covered, in order.
    std::vector<std::string> remote;
    std::vector<std::string> windows;
    std::vector<PermissionRef> permissions;
};

/// Resolves rule sets, in order, into the access table: for each granted command one rule per
/// origin of the set, local first. The error names a permission or pattern that does not resolve.
std::expected<AccessTable, std::string>
resolve_access_table(const std::map<std::string, PermissionManifest>& manifests,
                     std::span<const RuleSet> rule_sets);

/// Whether a page address is one of the compiled-in pages: on the local scheme, or on the local
/// web host over http or https.
bool is_local_page(const url::Url& address);

/// Decides one page call before anything of it runs: nothing when a rule admits it, else the
/// refusal text the page's promise rejects with ("Command {} not allowed by ACL").
std::optional<std::string> check_access(const AccessTable& table, std::string_view command,
                                        const Caller& caller);

} // namespace platform::webview
