/*
 * Runs addresses through the rules as raw strings, the form the engine passes them in, so parsing
 * and decision are tested together. One table puts the same address to the navigation rules of
 * three windows; the other covers requested downloads. The last test covers finished downloads.
 */
#include "companion/src/windows/window_rules.h"

#include <gtest/gtest.h>

namespace tindleway {
namespace {

using platform::webview::DownloadEvent;

// Only addresses that are never handed to the system: a test must not start a browser.
TEST(NavigationRule, ParsesTheEnginesAddressAndAnswersTheDecision) {
    struct Case {
        std::string url;
        bool main;
        bool chat;
        bool toasts;
    };
    const Case cases[] = {
        {"https://tindleway.test/app/chat?in=window#x", true, true, false},
        {"https://www.tindleway.test/", true, true, false},
        {"app://localhost/index.html?lost=1", true, false, true},
        {"about:blank", true, true, false},
        {"file:///etc/hostname", false, false, false},
        {"data:text/html,hi", false, false, false},
        {"steam://run/570", false, false, false},
        {"", false, false, false},
        {"not an address", false, false, false},
        {"https://[::1/", false, false, false},
    };
    const auto main = navigation_rule(main_on_navigation);
    const auto chat = navigation_rule(chat_on_navigation);
    const auto toasts = navigation_rule(toasts_on_navigation);
    for (const Case& c : cases) {
        EXPECT_EQ(main(c.url), c.main) << c.url;
        EXPECT_EQ(chat(c.url), c.chat) << c.url;
        EXPECT_EQ(toasts(c.url), c.toasts) << c.url;
    }
}

TEST(DownloadRule, RequestedDownloadsOnlyFromTrustedAddresses) {
    struct Case {
        std::string url;
        bool allowed;
    };
    // The near misses fix how the host is compared: `a.b.dl.tindleway.test` passes as a subdomain,
    // `tindleway.test.elsewhere.test` only starts with the name, and `eviltindleway.test` ends
    // with it but has no dot in front. Port 8443 does not matter, but http instead of https does.
    const Case cases[] = {
        {"https://tindleway.test/downloads/sample.bin", true},
        {"https://www.tindleway.test/downloads/sample.bin", true},
        {"https://dl.tindleway.test:8443/app/tindleway.tar", true},
        {"https://a.b.dl.tindleway.test/x", true},
        {"http://tindleway.test/downloads/sample.bin", false},
        {"https://elsewhere.test/downloads/sample.bin", false},
        {"https://tindleway.test.elsewhere.test/x", false},
        {"https://eviltindleway.test/x", false},
        {"blob:https://tindleway.test/0b7c", false},
        {"data:application/octet-stream,abc", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(download_rule({.kind = DownloadEvent::Kind::requested,
                                 .url = c.url,
                                 .destination = {},
                                 .succeeded = false}),
                  c.allowed)
            << c.url;
    }
}

TEST(DownloadRule, AFinishedDownloadChangesNothing) {
    // The table above refuses this host for a requested download, so the event's kind makes the
    // difference here.
    for (bool succeeded : {true, false}) {
        EXPECT_TRUE(download_rule({.kind = DownloadEvent::Kind::finished,
                                   .url = "https://elsewhere.test/x",
                                   .destination = "/tmp/x",
                                   .succeeded = succeeded}));
    }
}

} // namespace
} // namespace tindleway
