/*
 * Gives setup_may_navigate a list of addresses and compares its verdicts: local pages of the app
 * scheme pass, while the other schemes and malformed text in the table do not.
 */
#include "setup/src/setup_window.h"

#include <gtest/gtest.h>

namespace tindleway::setup {
namespace {

TEST(SetupWindowNavigation, StaysOnTheProgramsOwnPages) {
    struct Case {
        std::string_view url;
        bool allowed;
    };
    // The host alone does not decide: localhost passes under the app scheme and is refused under
    // http. A fragment changes nothing.
    const Case cases[] = {
        {"app://localhost/index.html", true},
        {"app://localhost/index.html#top", true},
        // What a file dropped on the window would load.
        {"file:///root/Downloads/picture.png", false},
        {"https://tindleway.test/help", false},
        {"http://localhost/index.html", false},
        {"about:blank", false},
        {"javascript:alert(1)", false},
        {"", false},
        {"not a url", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(setup_may_navigate(c.url), c.allowed) << c.url;
    }
}

} // namespace
} // namespace tindleway::setup
