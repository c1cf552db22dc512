#include "companion/src/windows/main_window.h"

#include <gtest/gtest.h>

namespace tindleway {
namespace {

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
        EXPECT_EQ(starts_minimized(c.arguments), c.minimized)
            << (c.arguments.empty() ? "(none)" : c.arguments.back());
    }
}

} // namespace
} // namespace tindleway
