#pragma once

#include "platform/webview/rgba_image.h"

#include <cstdint>
#include <optional>
#include <span>

namespace platform::webview {

/// Width and height of an icon picture, in pixels.
struct IconSize {
    std::uint32_t width = 0, height = 0;
};

/// The desktop's size for a large icon: GTK's dialog icon size, or 32 x 32 where it reports
/// nothing usable or no display is there.
IconSize large_icon_size();

/// The picture of an ICO file's entry of exactly that size, as RGBA; absent when there is no
/// such entry or it cannot be read (monochrome, an unsupported format, truncated data).
std::optional<RgbaImage> decode_ico(std::span<const std::uint8_t> ico, IconSize size);

/// A program's default window icon: its ICO file's entry at the desktop's large-icon size.
std::optional<RgbaImage> default_window_icon(std::span<const std::uint8_t> ico);

} // namespace platform::webview
