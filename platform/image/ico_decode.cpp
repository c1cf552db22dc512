/*
 * Finds one picture in an ICO file and turns it into top-down RGBA. The directory is searched
 * first for an entry of the exact size, which yields a view into the caller's bytes, so nothing is
 * copied until a decoder builds the result. The first bytes of that view then choose between the
 * PNG and the bitmap decoder. Both compare the picture's own dimensions with the size asked for,
 * since the directory may disagree with it. Every failure ends as an empty optional.
 */
#include "platform/image/ico_decode.h"

#include <algorithm>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <memory>

namespace platform::image {
namespace {

using Bytes = std::span<const std::uint8_t>;

// Reads little-endian and does not check bounds; callers must have made sure that `at + 1` lies
// inside.
std::uint16_t u16(Bytes b, std::size_t at) {
    return std::uint16_t(b[at] | b[at + 1] << 8);
}

// Each byte is widened before its shift: as a plain int, a byte of 128 or more shifted by 24 would
// not fit.
std::uint32_t u32(Bytes b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

std::int32_t i32(Bytes b, std::size_t at) {
    return std::int32_t(u32(b, at));
}

/// The stored image of the entry of exactly that size; of several, the one with most colours.
std::optional<Bytes> find_entry(Bytes ico, IconSize size) {
    constexpr std::size_t header = 6, entry = 16;
    if (ico.size() < header || u16(ico, 0) != 0 || u16(ico, 2) != 1)
        return std::nullopt;
    const std::size_t count = u16(ico, 4);
    // Checked once for the whole directory, so the loop reads entries without further checks: 5
    // entries need 6 + 5 * 16 = 86 bytes.
    if (ico.size() < header + count * entry)
        return std::nullopt;

    std::optional<Bytes> best;
    std::uint16_t best_bits = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto at = header + i * entry;
        // A stored 0 means 256.
        const std::uint32_t width = ico[at] ? ico[at] : 256,
                            height = ico[at + 1] ? ico[at + 1] : 256;
        const auto bits = u16(ico, at + 6);
        // 64 bits wide, so that the sum of two 32-bit values below cannot wrap round and pass the
        // bounds check.
        const std::uint64_t length = u32(ico, at + 8), offset = u32(ico, at + 12);
        // Of entries with equal bit counts the first one stays.
        if (width != size.width || height != size.height || (best && bits <= best_bits))
            continue;
        // A matching entry that runs past the end refuses the file, even if an earlier match was
        // good.
        if (offset + length > ico.size())
            return std::nullopt;
        best = ico.subspan(offset, length);
        best_bits = bits;
    }
    return best;
}

bool is_png(Bytes image) {
    static constexpr std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return image.size() >= sizeof signature &&
           std::equal(signature, std::end(signature), image.begin());
}

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};

std::optional<RgbaImage> decode_png(Bytes image, IconSize size) {
    const std::unique_ptr<GdkPixbufLoader, ObjectUnref> loader(
        gdk_pixbuf_loader_new_with_type("png", nullptr));
    if (!loader)
        return std::nullopt;
    const bool written = gdk_pixbuf_loader_write(loader.get(), image.data(), image.size(), nullptr);
    // Closing is required even after a failed write, and reports whether the picture is whole.
    if (!gdk_pixbuf_loader_close(loader.get(), nullptr) || !written)
        return std::nullopt;
    // The loader owns the pixbuf, so it is not unreferenced here, and its pixels must be copied
    // before the loader goes.
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
    if (!pixbuf || gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB ||
        gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 ||
        std::uint32_t(gdk_pixbuf_get_width(pixbuf)) != size.width ||
        std::uint32_t(gdk_pixbuf_get_height(pixbuf)) != size.height)
        return std::nullopt;

    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
    if (channels != 3 && channels != 4)
        return std::nullopt;
    RgbaImage rgba{size.width, size.height, {}};
    rgba.rgba.reserve(std::size_t(size.width) * size.height * 4);
    for (std::uint32_t y = 0; y < size.height; ++y) {
        // Rows may be padded, so they are stepped by the stride and not by width times channels.
        const guint8* row = pixels + std::size_t(y) * stride;
        for (std::uint32_t x = 0; x < size.width; ++x) {
            const guint8* pixel = row + std::size_t(x) * channels;
            rgba.rgba.insert(rgba.rgba.end(), {pixel[0], pixel[1], pixel[2],
                                               channels == 4 ? pixel[3] : guint8(255)});
        }
    }
    return rgba;
}

std::optional<RgbaImage> decode_bmp(Bytes image, IconSize size) {
    constexpr std::size_t info_header = 40;
    if (image.size() < info_header)
        return std::nullopt;
    const std::uint64_t header_size = u32(image, 0);
    const auto bits = u16(image, 14);
    // The stored height counts the colour picture and the mask below it.
    if (header_size < info_header || i32(image, 4) != std::int64_t(size.width) ||
        i32(image, 8) != 2 * std::int64_t(size.height) || u16(image, 12) != 1 || bits != 32 ||
        u32(image, 16) != 0)
        return std::nullopt;

    const std::size_t width = size.width, height = size.height;
    // Skips the header, whatever its stated size, and a colour table of four bytes an entry.
    const std::uint64_t colours_at = header_size + std::uint64_t(u32(image, 32)) * 4;
    // Mask rows hold one bit a pixel, padded to whole 32-bit words: 9 pixels take 4 bytes, 33 take
    // 8.
    const std::size_t colour_stride = width * 4, mask_stride = (width + 31) / 32 * 4;
    if (colours_at + (colour_stride + mask_stride) * height > image.size())
        return std::nullopt;
    const auto colours = image.subspan(colours_at, colour_stride * height);
    const auto mask = image.subspan(colours_at + colour_stride * height, mask_stride * height);

    RgbaImage rgba{size.width, size.height, std::vector<std::uint8_t>(colour_stride * height)};
    // Rows are stored bottom-up.
    for (std::size_t y = 0; y < height; ++y)
        std::ranges::copy(colours.subspan((height - 1 - y) * colour_stride, colour_stride),
                          rgba.rgba.begin() + y * colour_stride);

    bool any_alpha = false;
    for (std::size_t i = 3; i < rgba.rgba.size(); i += 4)
        any_alpha = any_alpha || rgba.rgba[i] != 0;
    // An older icon without alpha: the mask's black (0) bits are the opaque pixels.
    if (!any_alpha)
        for (std::size_t y = 0; y < height; ++y)
            for (std::size_t x = 0; x < width; ++x) {
                // The leftmost pixel is the highest bit: x = 8 reads byte 1, shifted right by 7.
                const auto bit = mask[(height - 1 - y) * mask_stride + x / 8] >> (7 - x % 8) & 1;
                rgba.rgba[(y * width + x) * 4 + 3] = bit ? 0 : 255;
            }

    // Turns BGRA into RGBA by exchanging the first and third bytes; alpha stays in place.
    for (std::size_t i = 0; i < rgba.rgba.size(); i += 4)
        std::swap(rgba.rgba[i], rgba.rgba[i + 2]);
    return rgba;
}

} // namespace

std::optional<RgbaImage> decode_ico(std::span<const std::uint8_t> ico, IconSize size) {
    const auto image = find_entry(ico, size);
    if (!image)
        return std::nullopt;
    return is_png(*image) ? decode_png(*image, size) : decode_bmp(*image, size);
}

} // namespace platform::image
