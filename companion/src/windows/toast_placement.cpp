/*
 * Works out where the pop-up window goes from the cards' height and a monitor, with no window
 * calls of its own. Lengths are scaled to physical pixels and rounded first, and the position is
 * then found from those whole numbers, so size and margin add up exactly to the work area's
 * corner.
 */
#include "companion/src/windows/toast_placement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tindleway {
namespace {

constexpr double toast_width = 360;
constexpr double toast_max_height = 900;
constexpr double toast_margin = 12;

// Rounded half away from zero, held to the 32-bit range; not a number is 0.
std::int32_t whole_pixels(double value) {
    // Must come first: clamping leaves a NaN as it is, and converting one to an integer is
    // undefined.
    if (std::isnan(value)) {
        return 0;
    }
    const double rounded = std::round(value);
    constexpr auto low = std::numeric_limits<std::int32_t>::min();
    constexpr auto high = std::numeric_limits<std::int32_t>::max();
    return std::int32_t(std::clamp(rounded, double(low), double(high)));
}

std::int32_t clamped(std::int64_t value) {
    return std::int32_t(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

} // namespace

std::optional<platform::webview::Monitor>
toast_monitor(const std::optional<platform::webview::Monitor>& main_monitor,
              const std::optional<platform::webview::Monitor>& primary_monitor) {
    return main_monitor ? main_monitor : primary_monitor;
}

ToastPlacement toast_placement(double height, const platform::webview::Monitor& monitor) {
    const double scale = monitor.scale_factor;
    const std::int32_t w = whole_pixels(toast_width * scale);
    // The cap applies before scaling: 2000 at scale 1.5 becomes 900, then 1350. With `height` as
    // the first argument, `std::min` passes a NaN on, which `whole_pixels` turns into 0.
    const std::int32_t h = whole_pixels(std::min(height, toast_max_height) * scale);
    const std::int32_t m = whole_pixels(toast_margin * scale);
    const auto& area = monitor.work_area;
    // Summed in 64 bits, since position, width and margin can together leave the 32-bit range;
    // `clamped` brings the result back.
    const std::int64_t x = std::int64_t(area.position.x) + area.size.width - w - m;
    const std::int64_t y = std::int64_t(area.position.y) + area.size.height - h - m;
    return {.size = {std::uint32_t(std::max(w, 0)), std::uint32_t(std::max(h, 0))},
            .position = {clamped(x), clamped(y)}};
}

} // namespace tindleway
