/*
 * Tests the tray's menu and its click filter as plain values, without building an icon or showing
 * a window. The menu test fixes order, ids and texts; the click test runs a table of events
 * through `shows_main_window` alone.
 */
#include "companion/src/windows/tray.h"

#include <gtest/gtest.h>

namespace tindleway {
namespace {

using platform::webview::MenuItem;
using platform::webview::MenuSeparator;
using platform::webview::MouseButton;
using platform::webview::MouseButtonState;
using platform::webview::TrayIconEvent;

TEST(TrayMenu, OpenSeparatorQuit) {
    auto menu = tray_menu();
    // The entries are indexed up to 2 below, so a wrong count has to stop the test here.
    ASSERT_EQ(menu.entries.size(), 3u);
    const auto* open = std::get_if<MenuItem>(&menu.entries[0]);
    const auto* quit = std::get_if<MenuItem>(&menu.entries[2]);
    // `std::get_if` gives null for an entry of another type, and both pointers are dereferenced
    // next.
    ASSERT_TRUE(open && quit);
    EXPECT_EQ(open->id, "open");
    EXPECT_EQ(open->text, "Open Tindleway");
    EXPECT_TRUE(open->enabled);
    EXPECT_TRUE(std::holds_alternative<MenuSeparator>(menu.entries[1]));
    EXPECT_EQ(quit->id, "quit");
    EXPECT_EQ(quit->text, "Quit Tindleway");
    EXPECT_TRUE(quit->enabled);
}

TEST(ShowsMainWindow, OnlyTheReleaseOfALeftClick) {
    using Kind = TrayIconEvent::Kind;
    using enum MouseButtonState;
    struct Case {
        Kind kind;
        MouseButton button;
        MouseButtonState state;
        bool shows;
    };
    // Only the first row expects true. The double-click rows expect false even for the release of
    // the left button, because the kind has to match as well.
    const Case cases[] = {
        {Kind::click, MouseButton::left, released, true},
        {Kind::click, MouseButton::left, pressed, false},
        {Kind::click, MouseButton::right, released, false},
        {Kind::click, MouseButton::middle, released, false},
        {Kind::double_click, MouseButton::left, released, false},
        {Kind::double_click, MouseButton::left, pressed, false},
        {Kind::enter, MouseButton::left, released, false},
        {Kind::move, MouseButton::left, released, false},
        {Kind::leave, MouseButton::left, released, false},
    };
    for (const Case& c : cases) {
        TrayIconEvent event{c.kind, "tindleway", {0, 0}, c.button, c.state};
        // The enums are printed as numbers so that a failure identifies its row.
        EXPECT_EQ(shows_main_window(event), c.shows)
            << int(c.kind) << " " << int(c.button) << " " << int(c.state);
    }
}

} // namespace
} // namespace tindleway
