#pragma once

#include "platform/image/rgba_image.h"

#include <cstdint>
#include <optional>
#include <span>

namespace platform::image {

/// Width and height of an icon picture, in pixels.
struct IconSize {
    std::uint32_t width = 0, height = 0;
};

/// The picture of an ICO file's entry of exactly that size, as RGBA; absent when there is no
/// such entry or it cannot be read (monochrome, an unsupported format, truncated data).
std::optional<RgbaImage> decode_ico(std::span<const std::uint8_t> ico, IconSize size);

} // namespace platform::image
