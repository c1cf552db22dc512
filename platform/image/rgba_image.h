#pragma once

#include <cstdint>
#include <vector>

namespace platform::image {

/// An RGBA picture, rows from top to bottom, four bytes a pixel.
struct RgbaImage {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    friend bool operator==(const RgbaImage&, const RgbaImage&) = default;
};

} // namespace platform::image
