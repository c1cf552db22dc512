/*
 * Checks the settings `toast_window` produces by reading them as plain values, with no window
 * opened. `build_settings` runs the kind's settings function and writes its label; the first two
 * tests then compare fields or call the navigation rule stored in the result.
 */
#include "companion/src/windows/toast_window.h"
#include "companion/src/windows/window_kinds.h"

#include <gtest/gtest.h>

namespace tindleway {
namespace {

using platform::webview::LocalPage;
using platform::webview::Rgba;

TEST(ToastWindow, IsAHiddenClearWindowOnTopThatNeverTakesTheFocus) {
    // A null application is enough here because `toast_window_settings` never looks at its
    // argument.
    const auto settings = build_settings(platform::webview::App(nullptr), toast_window);
    EXPECT_EQ(settings.label, "toasts");
    // Stops the test on another page type, since `std::get` on the next line would throw.
    ASSERT_TRUE(std::holds_alternative<LocalPage>(settings.page));
    EXPECT_EQ(std::get<LocalPage>(settings.page).path, "toast.html");
    EXPECT_EQ(settings.title, "Tindleway pop-ups");
    EXPECT_EQ(settings.inner_size.width, 360);
    EXPECT_EQ(settings.inner_size.height, 120);
    EXPECT_FALSE(settings.centered);
    EXPECT_FALSE(settings.visible);
    EXPECT_FALSE(settings.decorations);
    EXPECT_FALSE(settings.shadow);
    EXPECT_FALSE(settings.resizable);
    EXPECT_TRUE(settings.always_on_top);
    EXPECT_TRUE(settings.skip_taskbar);
    EXPECT_FALSE(settings.focusable);
    EXPECT_TRUE(settings.transparent);
    // An unset colour fails this too, so both backgrounds have to be set explicitly to four zeros.
    const auto clear = [](const std::optional<Rgba>& colour) {
        return colour && colour->red == 0 && colour->green == 0 && colour->blue == 0 &&
               colour->alpha == 0;
    };
    EXPECT_TRUE(clear(settings.background_color));
    EXPECT_TRUE(clear(settings.webview_background_color));
    EXPECT_EQ(settings.devtools, false);
    // Framework defaults for everything the table leaves to it.
    EXPECT_TRUE(settings.file_drop);
    EXPECT_FALSE(settings.on_new_window);
    EXPECT_FALSE(settings.on_download);
}

TEST(ToastWindow, LoadsOnlyTheProgramsOwnPages) {
    const auto settings = build_settings(platform::webview::App(nullptr), toast_window);
    ASSERT_TRUE(settings.on_navigation);
    EXPECT_TRUE(settings.on_navigation("app://localhost/toast.html"));
    EXPECT_FALSE(settings.on_navigation("https://tindleway.test/"));
    EXPECT_FALSE(settings.on_navigation("https://elsewhere.test/page"));
    // Refused by `navigation_rule` itself when parsing fails, so `toasts_on_navigation` is not
    // asked.
    EXPECT_FALSE(settings.on_navigation("not a url"));
}

TEST(ToastWindow, IsAKindThatHidesOnCloseAndKeepsNoGeometry) {
    ASSERT_EQ(find_window_kind("toasts"), &toast_window);
    EXPECT_EQ(toast_window.on_close, OnClose::hide);
    EXPECT_TRUE(labels_without_kept_geometry().contains("toasts"));
}

} // namespace
} // namespace tindleway
