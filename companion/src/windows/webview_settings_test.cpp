/*
 * Checks the user-agent marking and the context-menu choice, both of which work on plain values,
 * so no web view is created.
 */
#include "companion/src/windows/webview_settings.h"

#include <gtest/gtest.h>

namespace tindleway {
namespace {

constexpr const char* engine_agent =
    "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/60.5 "
    "Safari/605.1.15";

TEST(WithAppToken, AppendsTheTokenAndVersionOnce) {
    const std::string marked = with_app_token(engine_agent);
    // The expected text spells out the version, so it has to change whenever `build::version`
    // does.
    EXPECT_EQ(marked, std::string(engine_agent) + " TindlewayApp/0.1.1");
    // A second pass finds the token and adds nothing.
    EXPECT_EQ(with_app_token(marked), marked);
}

TEST(WithAppToken, LeavesAnAgentThatCarriesTheTokenAnywhere) {
    for (const std::string agent :
         {"TindlewayApp/9.9 Mozilla/5.0", "Mozilla/5.0 TindlewayApp/", "xTindlewayApp/0.1.1y"}) {
        EXPECT_EQ(with_app_token(agent), agent);
    }
    // The search is case-sensitive, so the lower-case token does not count and the real one is
    // appended.
    EXPECT_EQ(with_app_token("tindlewayapp/0.1.1"), "tindlewayapp/0.1.1 TindlewayApp/0.1.1");
    // The separating space is added even to an empty agent.
    EXPECT_EQ(with_app_token(""), " TindlewayApp/0.1.1");
}

TEST(OnContextMenu, ShowsTheMenuOnlyForEditingOrCopying) {
    using platform::webview::ContextMenuTarget;
    EXPECT_FALSE(on_context_menu(ContextMenuTarget{.editable = false, .has_selection = false}));
    EXPECT_TRUE(on_context_menu(ContextMenuTarget{.editable = true, .has_selection = false}));
    EXPECT_TRUE(on_context_menu(ContextMenuTarget{.editable = false, .has_selection = true}));
    EXPECT_TRUE(on_context_menu(ContextMenuTarget{.editable = true, .has_selection = true}));
}

} // namespace
} // namespace tindleway
