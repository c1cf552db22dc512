#pragma once

#include <cstdint>
#include <string>

namespace platform::webview {

/// A size in physical (device) pixels.
struct PhysicalSize {
    std::uint32_t width = 0, height = 0;
    friend bool operator==(const PhysicalSize&, const PhysicalSize&) = default;
};

/// A position in physical pixels, from the top-left corner of the whole screen.
struct PhysicalPosition {
    std::int32_t x = 0, y = 0;
    friend bool operator==(const PhysicalPosition&, const PhysicalPosition&) = default;
};

/// A size in logical pixels, which the monitor's scale turns into physical ones.
struct LogicalSize {
    double width = 0, height = 0;
};

/// A rectangle in physical pixels.
struct PhysicalRect {
    PhysicalPosition position;
    PhysicalSize size;
};

/// One monitor of the display.
struct Monitor {
    std::string name;
    PhysicalRect geometry;
    /// The part that panels and docks leave free.
    PhysicalRect work_area;
    double scale_factor = 1;
};

/// A colour with alpha, each part 0 to 255.
struct Rgba {
    std::uint8_t red = 0, green = 0, blue = 0, alpha = 255;
};

} // namespace platform::webview
