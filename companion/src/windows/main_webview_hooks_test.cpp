/*
 * Drives the navigation rules with made-up results, without a real web view. The fixture holds the
 * record of the last local page and the application state, and its helpers feed in one finished
 * navigation and read both back. Many tests first complete a load of the start page, since no
 * return is offered until a local page is on record.
 */
#include "companion/src/windows/main_webview_hooks.h"

#include <gtest/gtest.h>

namespace tindleway {
namespace {

using platform::webview::LoadError;
using platform::webview::NavigationCompleted;

constexpr const char* start_page = "app://localhost/index.html";

// Lists the ten errors that the function's switch names, so moving one to the other group fails
// here.
TEST(IsNetworkFailure, CountsOnlyFailuresToReachTheSite) {
    const std::pair<LoadError, bool> cases[] = {
        {LoadError::cannot_connect, true},     {LoadError::host_name_not_resolved, true},
        {LoadError::server_unreachable, true}, {LoadError::timeout, true},
        {LoadError::connection_reset, true},   {LoadError::disconnected, true},
        {LoadError::certificate, false},       {LoadError::invalid_response, false},
        {LoadError::cancelled, false},         {LoadError::other, false},
    };
    for (auto [error, counts] : cases) {
        EXPECT_EQ(is_network_failure(error), counts) << int(error);
    }
}

class MainNavigation : public testing::Test {
protected:
    // Without an `error` argument the navigation counts as a success.
    std::optional<std::string> completed(std::string url,
                                         std::optional<LoadError> error = std::nullopt) {
        return on_main_navigation_completed({std::move(url), error}, last_local_page, state);
    }

    std::string last() const {
        return last_local_page.read([](const std::string& page) { return page; });
    }

    std::optional<std::string> pending() const {
        return state.pending_path.read([](const auto& path) { return path; });
    }

    // GoogleTest builds a new fixture for each test, so the record starts out empty every time.
    LastLocalPage last_local_page;
    AppState state;
};

// A later local page replaces the earlier one, while a successful site page leaves the record
// alone. That is what makes a return possible after browsing the site.
TEST_F(MainNavigation, RecordsLocalPagesWithoutQueryOrFragment) {
    EXPECT_EQ(completed("app://localhost/index.html?lost=1#top"), std::nullopt);
    EXPECT_EQ(last(), start_page);
    EXPECT_EQ(completed("app://localhost/toast.html?x"), std::nullopt);
    EXPECT_EQ(last(), "app://localhost/toast.html");
    EXPECT_EQ(completed("https://tindleway.test/games?x=1"), std::nullopt);
    // The network's answer for the local-app host is no local page.
    EXPECT_EQ(completed("https://app.invalid/index.html"), std::nullopt);
    EXPECT_EQ(last(), "app://localhost/toast.html");
}

TEST_F(MainNavigation, ReturnsToTheStartPageWhenTheSiteCannotBeReached) {
    completed(start_page);
    for (LoadError error : {LoadError::cannot_connect, LoadError::host_name_not_resolved,
                            LoadError::timeout, LoadError::connection_reset}) {
        // Cleared in each round, so a path left by the round before cannot satisfy the check
        // below.
        state.pending_path.replace(std::nullopt);
        // The "www" host counts as the site too. The waiting path keeps the query with its "%20"
        // as written and drops "#part".
        EXPECT_EQ(completed("https://www.tindleway.test/games/42?tab=news&x=%20#part", error),
                  "app://localhost/index.html?lost=1");
        EXPECT_EQ(pending(), "/games/42?tab=news&x=%20");
    }
}

// Feeds the returned address back in as a successful load, as the web view would. The flag is cut
// off when the page is recorded, so the second failure yields "?lost=1" once and not twice. The
// path "/a?" also shows that an empty query keeps its question mark.
TEST_F(MainNavigation, TheStartPageReopenedAfterAReturnGivesOneFlag) {
    completed(start_page);
    auto back = completed("https://tindleway.test/", LoadError::cannot_connect);
    ASSERT_EQ(back, "app://localhost/index.html?lost=1");
    completed(*back);
    EXPECT_EQ(completed("https://tindleway.test/a?", LoadError::timeout),
              "app://localhost/index.html?lost=1");
    EXPECT_EQ(pending(), "/a?");
}

// Another host, plain http and port 8443 each count as a different site, even with an error that
// would otherwise cause a return. The path from the link must survive all of these calls.
TEST_F(MainNavigation, IgnoresFailuresThatAreNotTheNetworksOrNotTheSites) {
    completed(start_page);
    state.pending_path.replace("/from-a-link");
    EXPECT_EQ(completed("https://tindleway.test/a", LoadError::certificate), std::nullopt);
    EXPECT_EQ(completed("https://tindleway.test/a", LoadError::invalid_response), std::nullopt);
    EXPECT_EQ(completed("https://tindleway.test/a", LoadError::cancelled), std::nullopt);
    EXPECT_EQ(completed("https://tindleway.test/a", LoadError::other), std::nullopt);
    EXPECT_EQ(completed("https://elsewhere.test/a", LoadError::cannot_connect), std::nullopt);
    EXPECT_EQ(completed("http://tindleway.test/a", LoadError::cannot_connect), std::nullopt);
    EXPECT_EQ(completed("https://tindleway.test:8443/a", LoadError::cannot_connect), std::nullopt);
    EXPECT_EQ(completed("not a url", LoadError::cannot_connect), std::nullopt);
    EXPECT_EQ(pending(), "/from-a-link");
}

TEST_F(MainNavigation, DoesNothingBeforeALocalPageHasLoaded) {
    state.pending_path.replace("/from-a-link");
    EXPECT_EQ(completed("https://tindleway.test/a", LoadError::cannot_connect), std::nullopt);
    EXPECT_EQ(pending(), "/from-a-link");
    // A local page that failed to load is not recorded either, so the record stays empty.
    EXPECT_EQ(completed(start_page, LoadError::cannot_connect), std::nullopt);
    EXPECT_EQ(last(), "");
}

// A return always overwrites the waiting path: first with the page that failed, then with nothing
// when that page's path is refused.
TEST_F(MainNavigation, ReplacesTheWaitingPathEvenWithNothing) {
    completed(start_page);
    state.pending_path.replace("/from-a-link");
    EXPECT_EQ(completed("https://tindleway.test/b", LoadError::disconnected),
              "app://localhost/index.html?lost=1");
    EXPECT_EQ(pending(), "/b");

    // Path and query beyond 512 bytes: still a return, but to the site's root.
    const std::string long_query(600, 'q');
    // "/c?" and 600 letters make 603 bytes.
    EXPECT_EQ(completed("https://tindleway.test/c?" + long_query, LoadError::timeout),
              "app://localhost/index.html?lost=1");
    EXPECT_EQ(pending(), std::nullopt);
}

// Covers both sources of the address: the given start page while nothing is recorded, then the
// recorded page. Unlike a failed load, an ended process does not touch the waiting path.
TEST_F(MainNavigation, AnEndedWebProcessReturnsToTheLastLocalPageAndKeepsTheWaitingPath) {
    const std::string start = "app://localhost/index.html";
    EXPECT_EQ(main_after_web_process_ended(last_local_page, start), start + "?lost=1");
    completed("app://localhost/toast.html?x");
    state.pending_path.replace("/from-a-link");
    EXPECT_EQ(main_after_web_process_ended(last_local_page, start),
              "app://localhost/toast.html?lost=1");
    EXPECT_EQ(pending(), "/from-a-link");
}

} // namespace
} // namespace tindleway
