#pragma once

#include "platform/image/ico_decode.h"

#include <cstdint>
#include <optional>
#include <span>

namespace platform::webview {

/// The desktop's size for a large icon: GTK's dialog icon size, or 32 x 32 where it reports
/// nothing usable or no display is there.
image::IconSize large_icon_size();

/// A program's default window icon: its ICO file's entry at the desktop's large-icon size.
std::optional<image::RgbaImage> default_window_icon(std::span<const std::uint8_t> ico);

} // namespace platform::webview
