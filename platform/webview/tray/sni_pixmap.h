#pragma once

#include "platform/image/rgba_image.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace platform::webview {

/// The picture's pixels as a StatusNotifierItem pixmap carries them: ARGB32 in network byte
/// order (alpha, red, green, blue); none when the picture is empty or its pixels do not fill it.
std::optional<std::vector<std::uint8_t>> argb32_network_order(const image::RgbaImage& image);

} // namespace platform::webview
