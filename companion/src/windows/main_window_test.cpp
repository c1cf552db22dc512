/*
 * Checks the start-hidden argument and the table of window descriptions.
 */
#include "companion/src/windows/main_window.h"
#include "companion/src/windows/window_kinds.h"

#include <gtest/gtest.h>

namespace tindleway {
namespace {

// The flag may stand at any position, even the first, where the program path usually is. Near
// misses in case, spacing or length leave the window visible.
TEST(StartsMinimized, OnlyTheExactArgumentHidesTheWindow) {
    struct Case {
        std::vector<std::string> arguments;
        bool minimized;
    };
    const Case cases[] = {
        {{"/opt/tindleway"}, false},
        {{"/opt/tindleway", "--minimized"}, true},
        {{"/opt/tindleway", "tindleway://open?path=/", "--minimized"}, true},
        {{"--minimized"}, true},
        {{"/opt/tindleway", "--Minimized"}, false},
        {{"/opt/tindleway", "--minimizedx"}, false},
        {{"/opt/tindleway", " --minimized"}, false},
        {{"/opt/tindleway", "-minimized"}, false},
        {{"/opt/tindleway", "--minimized="}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        // The message guards against the empty list, on which `back()` would be undefined.
        EXPECT_EQ(starts_minimized(c.arguments), c.minimized)
            << (c.arguments.empty() ? "(none)" : c.arguments.back());
    }
}

TEST(WindowKinds, EachLabelHasOneDescriptionAndMainHidesAndKeepsItsGeometry) {
    std::set<std::string_view> labels;
    for (const WindowKind* kind : window_kinds()) {
        // `insert` reports false for a label already seen, so two descriptions with one label fail
        // here. The lookup must then lead back to the very same object, not to an equal copy.
        EXPECT_TRUE(labels.insert(kind->label).second) << kind->label;
        EXPECT_EQ(find_window_kind(kind->label), kind);
    }
    const WindowKind* main = find_window_kind("main");
    // An assertion, because the next line dereferences the pointer.
    ASSERT_EQ(main, &main_window);
    EXPECT_EQ(main->on_close, OnClose::hide);
    EXPECT_FALSE(labels_without_kept_geometry().contains("main"));
    EXPECT_EQ(find_window_kind("Main"), nullptr);
    EXPECT_EQ(find_window_kind(""), nullptr);
}

} // namespace
} // namespace tindleway
