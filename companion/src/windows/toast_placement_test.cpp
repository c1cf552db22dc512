/*
 * Checks the placement arithmetic on invented monitors, then its limits, then the choice of
 * monitor. Expected positions are often written as sums, to show the monitor's edge, the window's
 * size and the margin separately.
 */
#include "companion/src/windows/toast_placement.h"

#include <cmath>
#include <gtest/gtest.h>

namespace tindleway {
namespace {

using platform::webview::Monitor;

// The work area equals the whole monitor unless a test narrows it afterwards.
Monitor monitor(std::string name, int left, int top, unsigned width, unsigned height,
                double scale) {
    Monitor m;
    m.name = std::move(name);
    m.geometry = {{left, top}, {width, height}};
    m.work_area = m.geometry;
    m.scale_factor = scale;
    return m;
}

TEST(ToastPlacement, SizesAndPlacesTheWindowAtTheWorkAreasBottomRight) {
    Monitor panel = monitor("panel", 0, 0, 1920, 1080, 1);
    // The work area ends at 28 + 1012 = 1040, not at the monitor's 1080, so a card 78 tall starts
    // at 1040 - 78 - 12 = 950.
    panel.work_area = {{0, 28}, {1920, 1012}};
    // Monitors left of or above the origin give negative positions: the one at -1280, -1024 with
    // scale 2 places the window at -744, -224. A work area smaller than the window is not a
    // special case either: the corner rule still holds, and the window reaches past the left and
    // top edges, at -172, -212.
    const struct {
        const char* what;
        double height;
        Monitor monitor;
        ToastPlacement placed;
    } cases[] = {
        {"one card", 78, monitor("one", 0, 0, 1920, 1080, 1), {{360, 78}, {1548, 990}}},
        {"a panel at the top", 78, panel, {{360, 78}, {1548, 1040 - 78 - 12}}},
        {"capped at 900", 2000, monitor("one", 0, 0, 1920, 1080, 1), {{360, 900}, {1548, 168}}},
        {"scale 1.5, capped",
         2000,
         monitor("hi", 0, 0, 2880, 1620, 1.5),
         {{540, 1350}, {2880 - 540 - 18, 1620 - 1350 - 18}}},
        // 78 x 1.5 = 117; 12 x 1.25 = 15; 75 x 1.25 = 93.75 rounds to 94, 360 x 1.25 to 450.
        {"scale 1.5", 78, monitor("hi", 0, 0, 2880, 1620, 1.5), {{540, 117}, {2322, 1485}}},
        {"scale 1.25", 75, monitor("mid", 0, 0, 2400, 1350, 1.25), {{450, 94}, {1935, 1241}}},
        // Halves round away from zero: 0.5 x 3 = 1.5 makes 2.
        {"half a pixel",
         0.5,
         monitor("three", 0, 0, 3840, 2160, 3),
         {{1080, 2}, {3840 - 1080 - 36, 2160 - 2 - 36}}},
        {"a second monitor to the right",
         78,
         monitor("right", 1920, 0, 2560, 1440, 1),
         {{360, 78}, {1920 + 2560 - 372, 1440 - 90}}},
        {"a second monitor above and left",
         100,
         monitor("above", -1280, -1024, 1280, 1024, 2),
         {{720, 200}, {-1280 + 1280 - 720 - 24, -1024 + 1024 - 200 - 24}}},
        {"a work area too small",
         300,
         monitor("tiny", 0, 0, 200, 100, 1),
         {{360, 300}, {200 - 372, 100 - 312}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toast_placement(c.height, c.monitor), c.placed) << c.what;
    }
}

TEST(ToastPlacement, ValuesOutsideTheRangeBecomeItsBoundsAndNotANumberBecomesZero) {
    // 360 x 1e7 is 3.6 billion, beyond the 32-bit range, so the width stops at 2147483647. The
    // margin of 120000000 still fits, and x comes to -267483547 from the clamped width.
    const Monitor huge = monitor("huge", 2'000'000'000, 0, 100, 100, 1e7);
    const auto placed = toast_placement(100, huge);
    EXPECT_EQ(placed.size.width, 2147483647u);
    EXPECT_EQ(placed.position.x, 2'000'000'000 + 100 - 2147483647 - 120000000);

    // The height becomes 0 while the margin still counts, so the top edge lies 12 pixels above the
    // bottom of the work area.
    const auto nan = toast_placement(std::nan(""), monitor("one", 0, 0, 1920, 1080, 1));
    EXPECT_EQ(nan.size.height, 0u);
    EXPECT_EQ(nan.position.y, 1080 - 12);
}

// The main window's monitor wins whenever it is known; with neither known there is no answer, and
// the caller has to handle that.
TEST(ToastPlacement, ThePopUpsGoWhereMainIsElseOnThePrimaryMonitor) {
    const Monitor primary = monitor("primary", 0, 0, 1920, 1080, 1);
    const Monitor second = monitor("second", 1920, 0, 2560, 1440, 1.5);
    EXPECT_EQ(toast_monitor(second, primary)->name, "second");
    EXPECT_EQ(toast_monitor(std::nullopt, primary)->name, "primary");
    EXPECT_FALSE(toast_monitor(std::nullopt, std::nullopt));
}

} // namespace
} // namespace tindleway
