/*
 * Reorders an image's bytes from RGBA to ARGB, after checking that the pixels match its
 * dimensions.
 */
#include "platform/webview/tray/sni_pixmap.h"

#include <cstddef>

namespace platform::webview {

std::optional<std::vector<std::uint8_t>> argb32_network_order(const image::RgbaImage& image) {
    // Widened before multiplying, so the product is formed in size_t.
    std::size_t size = std::size_t(image.width) * image.height * 4;
    if (size == 0 || image.rgba.size() != size) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> argb(size);
    for (std::size_t i = 0; i < size; i += 4) {
        // A pixel 10, 20, 30, 255 becomes 255, 10, 20, 30.
        argb[i] = image.rgba[i + 3];
        argb[i + 1] = image.rgba[i];
        argb[i + 2] = image.rgba[i + 1];
        argb[i + 3] = image.rgba[i + 2];
    }
    return argb;
}

} // namespace platform::webview
