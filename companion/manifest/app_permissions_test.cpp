/*
 * Checks the program's access table from two sides. The first tests inspect the manifests and the
 * resolved rules directly, comparing them with a complete written-out list, so any change of
 * grants has to be repeated here. The AppAdmission tests then ask check_access the questions a
 * page call would raise, varying window, page address and command name. Most use a fixed test
 * site; one test uses the site the program was built for.
 */
#include "companion/manifest/app_commands.h"
#include "companion/manifest/app_permissions.h"
#include "companion/src/build_settings.h"
#include "platform/webview/app/invoke.h"

#include <gtest/gtest.h>

namespace tindleway {
namespace {

using platform::webview::AccessRule;
using platform::webview::AccessTable;
using platform::webview::Caller;
using platform::webview::LocalContext;
using platform::webview::RemoteContext;

constexpr std::string_view site = "https://tindleway.test";

// A rule as the table lists it: its origin and its window patterns.
std::string kind_of(const AccessRule& rule) {
    std::string windows;
    for (const auto& window : rule.windows) {
        // Joins the patterns in their listed order, so {"chat", "main"} becomes "chat,main", and
        // the comparisons below depend on that order.
        windows += (windows.empty() ? "" : ",") + window.text();
    }
    if (std::holds_alternative<LocalContext>(rule.context)) {
        if (windows == "main") {
            return "local-main";
        }
        if (windows == "chat,main") {
            return "local-site";
        }
        if (windows == "toasts") {
            return "local-toasts";
        }
    } else if (windows == "chat,main") {
        // The window list alone cannot tell the two remote rules apart, so the pattern's text
        // decides between them.
        const std::string& pattern = std::get<RemoteContext>(rule.context).pattern.text();
        if (pattern == "https://tindleway.test/*") {
            return "remote-site";
        }
        if (pattern == "https://www.tindleway.test/*") {
            return "remote-www";
        }
    }
    // A rule of no known kind turns into text that matches no expected entry, so the comparison
    // fails and prints the windows involved.
    return "unexpected rule with windows " + windows;
}

TEST(AppPermissions, TheProgramsManifestAllowsAndDeniesEachCommand) {
    auto manifests = app_permission_manifests();
    const auto& own = manifests.at("__app-acl__");
    // The program has 24 commands of its own, each with an "allow-" and a "deny-" permission: 24 x
    // 2 = 48.
    EXPECT_EQ(own.permissions.size(), 48u);
    EXPECT_FALSE(own.default_set);
    EXPECT_EQ(own.permissions.at("allow-begin-browser-sign-in").allow,
              std::vector<std::string>{"begin_browser_sign_in"});
    EXPECT_EQ(own.permissions.at("deny-win-toggle-maximize").deny,
              std::vector<std::string>{"win_toggle_maximize"});
    EXPECT_TRUE(manifests.contains("core:event"));
    EXPECT_TRUE(manifests.contains("core:window"));
}

TEST(AppPermissions, ResolvesTheWholeTable) {
    // Within each list, local rules come before remote ones, and the lists are compared in order.
    const std::vector<std::string> site_kinds = {"local-site", "remote-site", "remote-www"};
    const std::vector<std::string> main_and_site = {"local-main", "local-site", "remote-site",
                                                    "remote-www"};
    const std::vector<std::string> site_and_toasts = {"local-site", "remote-site", "remote-www",
                                                      "local-toasts"};
    const std::vector<std::string> toasts = {"local-toasts"};
    // Entries stand in the order in which the table iterates its keys; a new command must be put
    // in its sorted place, not at the end.
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
        {"app_info", main_and_site},
        {"begin_browser_sign_in", site_kinds},
        {"check_update", site_kinds},
        {"epic_game_launch", site_kinds},
        {"game_apps", site_kinds},
        {"get_autostart", site_kinds},
        {"install_update", site_kinds},
        {"notify", site_kinds},
        {"open_chat_window", site_kinds},
        {"open_external", site_kinds},
        {"open_in_main", site_kinds},
        {"play", site_kinds},
        {"plugin:event|listen", site_and_toasts},
        {"plugin:event|unlisten", site_and_toasts},
        {"plugin:window|internal_toggle_maximize", site_kinds},
        {"plugin:window|is_focused", site_kinds},
        {"plugin:window|is_maximized", site_kinds},
        {"plugin:window|is_visible", site_kinds},
        {"plugin:window|start_dragging", main_and_site},
        {"set_autostart", site_kinds},
        {"steam_game_installed", site_kinds},
        {"take_crash_report", site_kinds},
        {"take_sign_in", site_kinds},
        {"toast", site_kinds},
        {"toast_open", toasts},
        {"toast_size", toasts},
        {"toast_take", toasts},
        {"win_close", main_and_site},
        {"win_minimize", main_and_site},
        {"win_pin", site_kinds},
        {"win_toggle_maximize", site_kinds},
    };

    AccessTable table = access_table_for_site(site);
    EXPECT_TRUE(table.has_app_manifest);
    EXPECT_TRUE(table.denied.empty());

    std::vector<std::pair<std::string, std::vector<std::string>>> actual;
    std::size_t rules = 0, windows = 0, remote = 0;
    for (const auto& [key, key_rules] : table.rules) {
        std::vector<std::string> kinds;
        for (const AccessRule& rule : key_rules) {
            kinds.push_back(kind_of(rule));
            // The rule sets name windows only, so no rule should carry a webview pattern.
            EXPECT_TRUE(rule.webviews.empty()) << key;
            ++rules;
            windows += rule.windows.size();
            // The test for a remote context adds 0 or 1.
            remote += std::holds_alternative<RemoteContext>(rule.context);
        }
        actual.emplace_back(key, std::move(kinds));
    }
    // Compares keys, kinds and order at once; the totals below also count what the kinds leave
    // implicit.
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(table.rules.size(), 31u);
    // Four commands with main-local and site rules give 16, the two event commands 8, the three
    // toast commands 3 and the other 22 commands 66: 93 in all.
    EXPECT_EQ(rules, 93u);
    // 28 commands have three site rules with two windows each, which makes 168; four local-main
    // and five local-toasts rules add one window each.
    EXPECT_EQ(windows, 177u);
    EXPECT_EQ(remote, 56u);
}

TEST(AppPermissions, EveryOwnCommandHasRules) {
    AccessTable table = access_table_for_site(site);
    for (std::string_view name : app_command_names) {
        // Catches a command added to the command table without a grant, which no page could call;
        // the message names it.
        EXPECT_TRUE(table.rules.contains(name)) << name;
    }
}

TEST(AppPermissions, TheBuiltTableUsesTheBuildsSite) {
    AccessTable table = app_access_table();
    const auto& rules = table.rules.at("app_info");
    // An assertion that stops the test, because the next check indexes into the list.
    ASSERT_EQ(rules.size(), 4u);
    // Index 2 is the first remote rule, after the local ones from main-local and site-pages.
    EXPECT_EQ(std::get<RemoteContext>(rules[2].context).pattern.text(),
              std::string(build::site) + "/*");
}

Caller caller(std::string window, std::string page_url) {
    Caller caller;
    // The label is copied here and moved on the next line; the other way round, the window label
    // would be left without its text.
    caller.window_label = window;
    caller.webview_label = std::move(window);
    caller.page_url = std::move(page_url);
    return caller;
}

// Which pages may call what, for the test site.
class AppAdmission : public testing::Test {
protected:
    // googletest makes a new fixture for each test, so each one resolves its own table.
    AccessTable table = access_table_for_site(site);

    bool admitted(std::string_view command, std::string window, std::string page) const {
        // check_access hands back a refusal message, or nothing when the call is admitted, hence
        // the negation.
        return !platform::webview::check_access(table, command, caller(window, page));
    }
};

TEST_F(AppAdmission, SitePagesAndLocalPagesInMainAndChat) {
    // Two windows and four pages make eight combinations, and all must give the same answers.
    for (const char* window : {"main", "chat"}) {
        for (const char* page :
             {"https://tindleway.test/x", "https://www.tindleway.test/",
              "https://tindleway.test/app/chat?in=window&c=1", "app://localhost/index.html"}) {
            EXPECT_TRUE(admitted("app_info", window, page)) << window << " " << page;
            EXPECT_TRUE(admitted("check_update", window, page)) << window << " " << page;
            EXPECT_TRUE(admitted("plugin:event|listen", window, page)) << window << " " << page;
            EXPECT_TRUE(admitted("plugin:window|start_dragging", window, page))
                << window << " " << page;
            // toast_take is granted to the toasts window alone, and no rule set lists the window
            // plugin's close command.
            EXPECT_FALSE(admitted("toast_take", window, page)) << window << " " << page;
            EXPECT_FALSE(admitted("plugin:window|close", window, page)) << window << " " << page;
        }
    }
}

TEST_F(AppAdmission, OtherOriginsAreRefusedEverything) {
    for (const char* page :
         {"http://tindleway.test/", "http://www.tindleway.test/", "https://dl.tindleway.test/",
          "https://www.www.tindleway.test/", "https://elsewhere.test/",
          "https://tindleway.test:8443/", "https://tindleway.test.elsewhere.test/",
          "file:///index.html", "about:blank"}) {
        for (std::string_view command : app_command_names) {
            EXPECT_FALSE(admitted(command, "main", page)) << command << " " << page;
        }
        EXPECT_FALSE(admitted("plugin:event|listen", "main", page)) << page;
    }
}

TEST_F(AppAdmission, ThePopUpWindowGetsOnlyItsOwnCommands) {
    // Local pages share this origin, so here it is the window label that separates the pop-up from
    // the main window.
    const char* page = "app://localhost/toast.html";
    for (const char* command : {"toast_take", "toast_size", "toast_open", "plugin:event|listen",
                                "plugin:event|unlisten"}) {
        EXPECT_TRUE(admitted(command, "toasts", page)) << command;
    }
    for (const char* command : {"win_close", "app_info", "toast", "plugin:window|start_dragging"}) {
        EXPECT_FALSE(admitted(command, "toasts", page)) << command;
    }
    // The right window and command, but a remote page: the toasts-window set has only local rules.
    EXPECT_FALSE(admitted("toast_take", "toasts", "https://tindleway.test/"));
}

TEST_F(AppAdmission, TheStartPageInMainHasTheSiteCommands) {
    // check_update reaches a local page only through site-pages; the other three are also granted
    // by main-local. The query in the address must not change the outcome.
    for (const char* command : {"app_info", "win_minimize", "win_close", "check_update"}) {
        EXPECT_TRUE(admitted(command, "main", "app://localhost/index.html?lost=1")) << command;
    }
}

TEST_F(AppAdmission, UnknownNamesAndPluginCommandsGetTheAclRefusal) {
    // This page is admitted for the site commands, so each refusal below comes from the name
    // alone.
    Caller site_page = caller("main", "https://tindleway.test/");
    for (std::string_view command :
         {"plugin:notification|notify", "plugin:opener|open_url", "plugin:updater|check",
          "no_such_command", "App_info", "app_info ", "appinfo", ""}) {
        // Names must match exactly: a capital, a trailing space or a dropped underscore is
        // refused. Unknown commands and ungranted plugin commands get the same wording, and the
        // empty name leaves two spaces in a row in the message.
        EXPECT_EQ(platform::webview::check_access(table, command, site_page),
                  "Command " + std::string(command) + " not allowed by ACL");
    }
}

} // namespace
} // namespace tindleway
