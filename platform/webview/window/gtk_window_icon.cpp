#include "platform/webview/window/window_icon.h"

#include <cstdlib>
#include <gtk/gtk.h>

namespace platform::webview {

image::IconSize large_icon_size() {
    // Asked before GTK has opened a display, so only the environment can tell there is none;
    // opening one here would fix GDK's back end behind the framework's back.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        return {32, 32};
    int width = 0, height = 0;
    if (!gtk_icon_size_lookup(GTK_ICON_SIZE_DIALOG, &width, &height))
        width = height = 0;
    return {width > 0 ? std::uint32_t(width) : 32u, height > 0 ? std::uint32_t(height) : 32u};
}

std::optional<image::RgbaImage> default_window_icon(std::span<const std::uint8_t> ico) {
    return image::decode_ico(ico, large_icon_size());
}

} // namespace platform::webview
