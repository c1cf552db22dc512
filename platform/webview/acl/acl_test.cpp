/*
 * Checks access control from its smallest pieces up to whole decisions. The first tests cover
 * label globs, URL patterns, permission names and command keys; compile-time checks and tests then
 * tie the framework's command table to its permission manifests. The fixture resolves a small set
 * of rules into a table, and its tests ask check_access about calls that vary in command, window
 * and page address. A refusal is a text and an admission is an empty optional, so EXPECT_FALSE on
 * a result means that the call was admitted.
 */
#include "platform/url/url.h"
#include "platform/webview/acl/acl.h"
#include "platform/webview/acl/framework_permissions.h"
#include "platform/webview/app/framework_command_table.h"
#include "platform/webview/app/invoke.h"
#include "platform/webview/bridge/page_texts.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace platform::webview {
namespace {

// Labels must match as a whole and with the same case: "main" matches neither "main2" nor "Main",
// and an empty glob matches only an empty label.
TEST(LabelPattern, MatchesGlobs) {
    struct Case {
        const char* glob;
        const char* label;
        bool matches;
    };
    // Some rows need the star to give way after a first attempt. For "a*bc" on "abcbc", stopping
    // at the first "bc" leaves text over, so the star has to take "bc" and leave the last two
    // letters. "*a*a*a" needs three separate letters, so "aa" fails.
    const Case cases[] = {
        {"main", "main", true},  {"main", "mai", false},   {"main", "main2", false},
        {"main", "Main", false}, {"", "", true},           {"", "x", false},
        {"*", "", true},         {"*", "anything", true},  {"m*", "main", true},
        {"*n", "main", true},    {"*x", "main", false},    {"?ain", "main", true},
        {"?", "", false},        {"a*b*c", "abxbc", true}, {"a*b*c", "abxb", false},
        {"a*bc", "abcbc", true}, {"*a*a*a", "aaa", true},  {"*a*a*a", "aa", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LabelPattern(c.glob).matches(c.label), c.matches) << c.glob << " " << c.label;
    }
}

TEST(UrlPattern, CompilesOnlyHttpsOriginsFollowedByAnyPath) {
    for (const char* text :
         {"https://example.test/*", "https://www.example.test/*", "https://Example.TEST/*",
          "https://example.test:8443/*", "https://127.0.0.1/*"}) {
        auto pattern = UrlPattern::compile(text);
        ASSERT_TRUE(pattern) << text;
        // The text is kept as written, capitals included, even though hosts are matched without
        // regard to case.
        EXPECT_EQ(pattern->text(), text);
    }
    // Each text breaks the supported form in some way: another scheme, a missing or longer path, a
    // wildcard in the host, credentials, an empty host or label, a character not accepted in the
    // host, or a query or fragment part. Port 99999 is beyond the 16-bit limit of 65535, and a
    // colon with no port after it is refused too.
    for (const char* text :
         {"http://example.test/*", "https://example.test/", "https://example.test",
          "https://example.test/x/*", "https://*.example.test/*", "https://example.test:99999/*",
          "https://example.test:/*", "https://user@example.test/*", "https:///*", "https://a..b/*",
          "https://.a/*", "https://exa mple.test/*", "https://exämple.test/*",
          "https://example.test/*?*", "https://example.test/*#*", "app://localhost/*", ""}) {
        EXPECT_FALSE(UrlPattern::compile(text)) << text;
    }
}

// The same addresses are put to three patterns. Naming port 443 must behave just like naming no
// port, so both share one expected column, while the 8443 pattern has its own.
TEST(UrlPattern, MatchesEveryHttpsPageOfItsHostAndPort) {
    auto pattern = UrlPattern::compile("https://Example.test/*");
    auto explicit_port = UrlPattern::compile("https://example.test:8443/*");
    auto default_port = UrlPattern::compile("https://example.test:443/*");
    ASSERT_TRUE(pattern && explicit_port && default_port);
    struct Case {
        const char* address;
        bool matches;
        bool matches_8443;
    };
    // Path, query, fragment and credentials do not affect the match, but scheme, host and port do.
    // The host is compared whole: neither a subdomain, nor a longer name that starts with the
    // host, nor the host's address inside another URL's path matches.
    const Case cases[] = {
        {"https://example.test/", true, false},
        {"https://example.test", true, false},
        {"https://EXAMPLE.test/a/b?c=d#e", true, false},
        {"https://user:pw@example.test/x", true, false},
        {"https://example.test:443/x", true, false},
        {"https://example.test:8443/x", false, true},
        {"http://example.test/", false, false},
        {"wss://example.test/", false, false},
        {"https://www.example.test/", false, false},
        {"https://sub.example.test/", false, false},
        {"https://example.test.elsewhere.test/", false, false},
        {"https://elsewhere.test/https://example.test/", false, false},
    };
    for (const Case& c : cases) {
        auto address = url::parse(c.address);
        ASSERT_TRUE(address) << c.address;
        EXPECT_EQ(pattern->matches(*address), c.matches) << c.address;
        EXPECT_EQ(default_port->matches(*address), c.matches) << c.address;
        EXPECT_EQ(explicit_port->matches(*address), c.matches_8443) << c.address;
    }
}

TEST(CommandPermissions, AllowsAndDeniesEachCommandUnderItsDashedName) {
    constexpr std::string_view commands[] = {"app_info", "begin_browser_sign_in"};
    PermissionManifest manifest = command_permissions(commands);
    EXPECT_FALSE(manifest.default_set);
    // Two commands with an allow and a deny permission each make four entries. Only the permission
    // name is dashed; the command inside it keeps its underscores, since that is the name the key
    // is built from.
    ASSERT_EQ(manifest.permissions.size(), 4u);
    const Permission& allow = manifest.permissions.at("allow-begin-browser-sign-in");
    EXPECT_EQ(allow.allow, std::vector<std::string>{"begin_browser_sign_in"});
    EXPECT_TRUE(allow.deny.empty());
    const Permission& deny = manifest.permissions.at("deny-app-info");
    EXPECT_TRUE(deny.allow.empty());
    EXPECT_EQ(deny.deny, std::vector<std::string>{"app_info"});
}

// A program command keeps its plain name. For the others the leading "core:" is dropped if there
// is one, so "core:window" becomes "window" while "notification" stays whole.
TEST(CommandKey, NamesFrameworkCommandsByNamespace) {
    EXPECT_EQ(command_key("__app-acl__", "win_pin"), "win_pin");
    EXPECT_EQ(command_key("core:window", "start_dragging"), "plugin:window|start_dragging");
    EXPECT_EQ(command_key("core:event", "listen"), "plugin:event|listen");
    EXPECT_EQ(command_key("notification", "notify"), "plugin:notification|notify");
}

// The sizes count permissions, not commands: the seven allow names below are half of the window
// manifest's 14. They are exact, so adding or removing a permission means updating them here.
TEST(FrameworkPermissions, CoverTheCommandsOfThePageApi) {
    auto manifests = framework_permission_manifests();
    ASSERT_EQ(manifests.size(), 2u);
    EXPECT_EQ(manifests.at("core:event").permissions.size(), 4u);
    EXPECT_EQ(manifests.at("core:window").permissions.size(), 14u);
    for (const char* permission :
         {"allow-close", "allow-minimize", "allow-start-dragging", "allow-is-maximized",
          "allow-is-focused", "allow-is-visible", "allow-internal-toggle-maximize"}) {
        EXPECT_TRUE(manifests.at("core:window").permissions.contains(permission)) << permission;
    }
    EXPECT_TRUE(manifests.at("core:event").permissions.contains("deny-unlisten"));
}

// A page's key finds its row through the namespace without "core:"; anything else finds none.
// The row is told by its place in the table: a sanitizer build cannot fold an address's
// comparison with null at compile time.
consteval bool finds(std::string_view key, std::string_view manifest, std::string_view name) {
    const FrameworkCommand* command = find_framework_command(key);
    for (const FrameworkCommand& row : framework_command_table) {
        if (&row == command) {
            return row.manifest == manifest && row.name == name;
        }
    }
    // A failed lookup gives null, which equals no row's address, so the loop ends and the answer
    // is false.
    return false;
}
// These run while compiling, so a key that stops resolving breaks the build rather than a test
// run.
static_assert(finds("plugin:event|listen", "core:event", "listen"));
static_assert(finds("plugin:window|start_dragging", "core:window", "start_dragging"));
// Near misses must find nothing: the namespace with "core:" left on, a command of another
// namespace, a trailing space, a key without its command, and keys without the "plugin:" prefix.
static_assert(!find_framework_command("plugin:core:window|minimize"));
static_assert(!find_framework_command("plugin:event|minimize"));
static_assert(!find_framework_command("plugin:window|minimize "));
static_assert(!find_framework_command("plugin:window"));
static_assert(!find_framework_command("window|minimize"));
static_assert(!find_framework_command("minimize"));

// Guards against a command that can be routed but never granted. A command whose manifest does not
// exist also fails the test, because at() throws.
TEST(FrameworkPermissions, EveryRoutedCommandHasItsPermissions) {
    auto manifests = framework_permission_manifests();
    for (const FrameworkCommandName& command : framework_command_names()) {
        std::string dashed(command.name);
        // Permission names use dashes, so "start_dragging" is looked up as "allow-start-dragging".
        std::ranges::replace(dashed, '_', '-');
        EXPECT_TRUE(
            manifests.at(std::string(command.manifest)).permissions.contains("allow-" + dashed))
            << command.name;
    }
}

// A small program: "alpha" and "beta" of its own, a window with local and remote rules.
class AccessCheck : public testing::Test {
protected:
    std::map<std::string, PermissionManifest> manifests() const {
        constexpr std::string_view own[] = {"alpha", "beta"};
        auto all = framework_permission_manifests();
        // Listing the program's own commands is what sets has_app_manifest in the resolved table,
        // so in this fixture local pages need a rule for them too.
        all.emplace(app_manifest_key, command_permissions(own));
        return all;
    }

    // Together the sets allow "beta" to local pages in "main", allow "alpha" to local pages and
    // two remote hosts in "side" and "main", and deny "beta" to local pages in "side". The tests'
    // expected counts and answers follow from this, so a change here reaches most of them.
    std::vector<RuleSet> rule_sets() const {
        return {
            RuleSet{.identifier = "local-only",
                    .local = true,
                    .remote = {},
                    .windows = {"main"},
                    .permissions = {{"core:window", "allow-close"}, {"__app-acl__", "allow-beta"}}},
            RuleSet{.identifier = "pages",
                    .local = true,
                    .remote = {"https://example.test/*", "https://www.example.test/*"},
                    .windows = {"side", "main"},
                    .permissions = {{"__app-acl__", "allow-alpha"}}},
            RuleSet{.identifier = "no-beta-in-side",
                    .local = true,
                    .remote = {},
                    .windows = {"side"},
                    .permissions = {{"__app-acl__", "deny-beta"}}},
        };
    }

    // Resolves anew on each call, so a test may alter its table without affecting another.
    AccessTable table() const {
        auto table = resolve_access_table(manifests(), rule_sets());
        EXPECT_TRUE(table) << table.error();
        return std::move(*table);
    }

    // Gives the web view the same label as its window; a test that needs them to differ overwrites
    // one afterwards.
    static Caller caller(std::string window, std::string page_url) {
        Caller caller;
        // This copy has to come before the move on the next line, which may leave the string
        // empty.
        caller.window_label = window;
        caller.webview_label = std::move(window);
        caller.page_url = std::move(page_url);
        return caller;
    }
};

TEST_F(AccessCheck, ResolvesRulesInOrderLocalFirst) {
    AccessTable resolved = table();
    EXPECT_TRUE(resolved.has_app_manifest);
    // Three keys, because the denial of "beta" goes to the other map. They come out in byte order,
    // not in the order of the rule sets.
    ASSERT_EQ(resolved.rules.size(), 3u);
    auto key = resolved.rules.begin();
    EXPECT_EQ(key++->first, "alpha");
    EXPECT_EQ(key++->first, "beta");
    EXPECT_EQ(key->first, "plugin:window|close");

    const auto& alpha = resolved.rules.at("alpha");
    // One command times three origins makes three rules: local, then the two remote patterns in
    // the order the set lists them. Each rule carries both windows.
    ASSERT_EQ(alpha.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<LocalContext>(alpha[0].context));
    EXPECT_EQ(std::get<RemoteContext>(alpha[1].context).pattern.text(), "https://example.test/*");
    EXPECT_EQ(std::get<RemoteContext>(alpha[2].context).pattern.text(),
              "https://www.example.test/*");
    ASSERT_EQ(alpha[0].windows.size(), 2u);
    EXPECT_EQ(alpha[0].windows[0].text(), "side");
    EXPECT_EQ(alpha[0].windows[1].text(), "main");
    EXPECT_TRUE(alpha[0].webviews.empty());

    ASSERT_EQ(resolved.denied.size(), 1u);
    EXPECT_EQ(resolved.denied.at("beta").size(), 1u);
}

TEST_F(AccessCheck, ResolvingReportsWhatDoesNotResolve) {
    // Adds the faulty set after the good ones, so that the error can only come from it. Unexpected
    // success returns a marker text, which then shows up as a plain mismatch.
    auto with = [&](RuleSet extra) {
        auto all = rule_sets();
        all.push_back(std::move(extra));
        auto resolved = resolve_access_table(manifests(), all);
        return resolved ? std::string("<resolved>") : resolved.error();
    };
    // Each case copies this set and changes one field. It covers no origin, yet its permissions
    // are still looked up, so the last two cases fail as they should.
    RuleSet bad{
        .identifier = "bad", .local = false, .remote = {}, .windows = {"main"}, .permissions = {}};
    RuleSet pattern = bad;
    pattern.remote = {"https://*.example.test/*"};
    EXPECT_EQ(with(pattern), "rule set bad: URL pattern https://*.example.test/* is not supported");
    RuleSet manifest = bad;
    manifest.permissions = {{"opener", "allow-open-url"}};
    EXPECT_EQ(with(manifest), "rule set bad: no permission manifest opener");
    RuleSet permission = bad;
    permission.permissions = {{"core:window", "allow-maximize"}};
    EXPECT_EQ(with(permission),
              "rule set bad: manifest core:window has no permission allow-maximize");
}

TEST_F(AccessCheck, AdmitsByOriginAndWindow) {
    AccessTable resolved = table();
    struct Case {
        const char* command;
        const char* window;
        const char* page;
        bool admitted;
    };
    // Page addresses that do not parse, the empty one included, count as remote and match no
    // pattern. "gamma" and "minimize" are refused for want of a rule, and "Alpha" because command
    // keys are case-sensitive. Port 8443 is refused because the pattern stands for the default
    // port.
    const Case cases[] = {
        {"alpha", "main", "app://localhost/index.html", true},
        {"alpha", "main", "app://localhost/index.html?lost=1", true},
        // Served by the network, whatever answered for the local-app host: not local.
        {"alpha", "main", "http://app.invalid/index.html", false},
        {"alpha", "side", "https://app.invalid/", false},
        {"alpha", "main", "https://example.test/home", true},
        {"alpha", "side", "https://www.example.test/?x#y", true},
        {"alpha", "other", "app://localhost/index.html", false},
        {"alpha", "other", "https://example.test/", false},
        {"alpha", "main", "http://example.test/", false},
        {"alpha", "main", "https://example.test:8443/", false},
        {"alpha", "main", "https://sub.example.test/", false},
        {"alpha", "main", "https://elsewhere.test/", false},
        {"alpha", "main", "https://app.invalid.elsewhere.test/", false},
        {"alpha", "main", "not a url", false},
        {"alpha", "main", "", false},
        {"beta", "main", "app://localhost/", true},
        {"beta", "main", "https://example.test/", false},
        {"plugin:window|close", "main", "app://localhost/", true},
        {"plugin:window|close", "main", "https://example.test/", false},
        {"plugin:window|minimize", "main", "app://localhost/", false},
        {"gamma", "main", "app://localhost/", false},
        {"Alpha", "main", "app://localhost/", false},
    };
    for (const Case& c : cases) {
        auto refusal = check_access(resolved, c.command, caller(c.window, c.page));
        if (c.admitted) {
            EXPECT_FALSE(refusal) << c.command << " " << c.window << " " << c.page;
        } else {
            // The assertion must stop the test here, since the next line reads the refusal's text.
            ASSERT_TRUE(refusal) << c.command << " " << c.window << " " << c.page;
            EXPECT_EQ(*refusal, "Command " + std::string(c.command) + " not allowed by ACL");
        }
    }
}

TEST_F(AccessCheck, ADeniedRuleWinsAndAWebviewLabelCanAdmit) {
    AccessTable resolved = table();
    // Widens the allow rule to "side", where the denial applies. Without this the call would be
    // refused for lack of an allow rule, and the test would not show that a denial wins over a
    // match.
    resolved.rules["beta"].front().windows.emplace_back("side");
    EXPECT_EQ(check_access(resolved, "beta", caller("side", "app://localhost/")),
              "Command beta not allowed by ACL");

    // Resolving leaves the web-view patterns empty, so one is added by hand to the local rule. The
    // window "other" matches nothing, so only the web-view label can admit the call.
    resolved.rules["alpha"].front().webviews.emplace_back("inner");
    Caller inner = caller("other", "app://localhost/");
    inner.webview_label = "inner";
    EXPECT_FALSE(check_access(resolved, "alpha", inner));
}

// With only the framework's manifests, has_app_manifest is false, and check_access admits
// unprefixed commands from local pages before it looks at allow rules.
TEST_F(AccessCheck, WithoutAnOwnManifestOwnCommandsPassForLocalPagesOnly) {
    auto framework_only = framework_permission_manifests();
    std::vector<RuleSet> window_rules = {
        RuleSet{.identifier = "window",
                .local = true,
                .remote = {},
                .windows = {"main"},
                .permissions = {{"core:window", "allow-minimize"}}},
    };
    auto resolved = resolve_access_table(framework_only, window_rules);
    ASSERT_TRUE(resolved) << resolved.error();
    EXPECT_FALSE(resolved->has_app_manifest);

    EXPECT_FALSE(check_access(*resolved, "install", caller("main", "app://localhost/")));
    // The window label plays no part on this path, so a window that no rule names passes too.
    EXPECT_FALSE(check_access(*resolved, "install", caller("elsewhere", "app://localhost/")));
    EXPECT_EQ(check_access(*resolved, "install", caller("main", "https://example.test/")),
              "Command install not allowed by ACL");
    EXPECT_FALSE(
        check_access(*resolved, "plugin:window|minimize", caller("main", "app://localhost/")));
    // The "plugin:" prefix keeps framework commands under the rules: "minimize" was granted above,
    // "close" was not.
    EXPECT_EQ(check_access(*resolved, "plugin:window|close", caller("main", "app://localhost/")),
              "Command plugin:window|close not allowed by ACL");
}

// The command goes into both texts unchanged, capitals included.
TEST(RefusalTexts, FillInTheCommandKey) {
    EXPECT_EQ(not_allowed_text("toast_take"), "Command toast_take not allowed by ACL");
    EXPECT_EQ(not_found_text("win_Pin"), "Command win_Pin not found");
}

} // namespace
} // namespace platform::webview
