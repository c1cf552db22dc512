/*
 * Checks the fallback size of `large_icon_size` by hiding the display variables from it for one
 * call.
 */
#include "platform/webview/window/window_icon.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace platform::webview {
namespace {

TEST(LargeIconSize, Is32WithoutADisplay) {
    std::vector<std::pair<const char*, std::string>> saved;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        // The value is copied into a string, since the pointer from `getenv` may not outlive
        // `unsetenv`; a variable that was unset is not saved and so stays unset.
        if (const char* value = std::getenv(name))
            saved.emplace_back(name, value);
        unsetenv(name);
    }
    const auto size = large_icon_size();
    for (const auto& [name, value] : saved)
        setenv(name, value.c_str(), 1);
    EXPECT_EQ(size.width, 32u);
    EXPECT_EQ(size.height, 32u);
}

} // namespace
} // namespace platform::webview
