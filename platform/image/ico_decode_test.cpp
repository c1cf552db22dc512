/*
 * Tests the ICO decoder on files built in memory. The builders nest: pixel data becomes a bitmap
 * or PNG image, the image goes into an entry, and the entries are laid out behind a directory
 * whose offsets are computed from their sizes. The directory's size and bit count are given
 * separately from the image's own header, so a test can make the two disagree. The refusal cases
 * start from such files and overwrite single bytes or cut the end.
 */
#include "platform/image/ico_decode.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

namespace platform::image {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the low 16 bits, low byte first; higher bits are dropped.
void put16(Bytes& out, std::uint32_t value) {
    out.push_back(value & 0xff);
    out.push_back(value >> 8 & 0xff);
}

void put32(Bytes& out, std::uint32_t value) {
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

/// A 32-bit icon image: BGRA pixels given top-down, mask rows given top-down as strings of
/// '0' (opaque, black) and '1' (transparent, white).
Bytes bmp32(std::uint32_t width, std::uint32_t height, const Bytes& bgra_top_down,
            const std::vector<std::string>& mask_top_down, std::uint16_t bits = 32,
            std::uint32_t compression = 0) {
    Bytes out;
    put32(out, 40);
    put32(out, width);
    put32(out, height * 2);
    put16(out, 1);
    put16(out, bits);
    put32(out, compression);
    // Five zero fields bring the 20 bytes written so far to the 40 that the header's first field
    // states.
    for (int i = 0; i < 5; ++i)
        put32(out, 0);
    // Tests before it decrements, so the unsigned counter visits height - 1 down to 0 and stops
    // without wrapping.
    for (std::uint32_t y = height; y-- > 0;)
        out.insert(out.end(), bgra_top_down.begin() + y * width * 4,
                   bgra_top_down.begin() + (y + 1) * width * 4);
    const std::size_t stride = (width + 31) / 32 * 4;
    for (std::uint32_t y = height; y-- > 0;) {
        // Starts at zero, so padding bits and opaque pixels need no writing.
        Bytes row(stride, 0);
        for (std::uint32_t x = 0; x < width; ++x)
            if (mask_top_down[y][x] == '1')
                row[x / 8] |= 0x80 >> (x % 8);
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

struct Entry {
    std::uint32_t width, height;
    std::uint16_t bits;
    Bytes image;
};

Bytes ico(const std::vector<Entry>& entries) {
    Bytes out;
    put16(out, 0);
    put16(out, 1);
    put16(out, entries.size());
    // The first image begins right behind the directory: at 22 with one entry, at 54 with three.
    std::uint32_t offset = 6 + 16 * entries.size();
    for (const auto& entry : entries) {
        // Only the low byte fits, so 256 is stored as 0.
        out.push_back(entry.width & 0xff);
        out.push_back(entry.height & 0xff);
        out.push_back(0);
        out.push_back(0);
        put16(out, 1);
        put16(out, entry.bits);
        put32(out, entry.image.size());
        put32(out, offset);
        offset += entry.image.size();
    }
    for (const auto& entry : entries)
        out.insert(out.end(), entry.image.begin(), entry.image.end());
    return out;
}

/// A square 32-bit entry of one colour, opaque mask.
Entry solid(std::uint32_t size, std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t a) {
    Bytes pixels;
    for (std::uint32_t i = 0; i < size * size; ++i)
        pixels.insert(pixels.end(), {b, g, r, a});
    return {size, size, 32, bmp32(size, size, pixels, std::vector(size, std::string(size, '0')))};
}

Bytes png(std::uint32_t width, std::uint32_t height, const Bytes& rgba) {
    // The pixbuf borrows the pixels without copying or freeing them, so `rgba` must outlive it; it
    // is released before the function returns.
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(rgba.data(), GDK_COLORSPACE_RGB, true, 8, width,
                                                 height, width * 4, nullptr, nullptr);
    gchar* buffer = nullptr;
    gsize size = 0;
    EXPECT_TRUE(gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr));
    Bytes out(buffer, buffer + size);
    g_free(buffer);
    g_object_unref(pixbuf);
    return out;
}

TEST(DecodeIco, TurnsBottomUpBgraIntoTopDownRgba) {
    // Top row: pure blue, green; bottom row: red, half-transparent white.
    const Bytes bgra = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    // The bitmap stores the red and white row first, so the expected bytes hold only if the rows
    // are turned over and blue and red change places.
    const auto image = decode_ico(ico({{2, 2, 32, bmp32(2, 2, bgra, {"00", "00"})}}), {2, 2});
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 2u);
    EXPECT_EQ(image->height, 2u);
    EXPECT_EQ(image->rgba,
              (Bytes{0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 128}));
}

TEST(DecodeIco, WithoutAnyAlphaTheMaskDecides) {
    // Nine pixels a row, so a mask row spans two bytes.
    const std::vector<std::string> mask = {"010000001", "100000010"};
    Bytes bgra;
    for (int i = 0; i < 9 * 2; ++i)
        bgra.insert(bgra.end(), {0x40, 0x80, 0xc0, 0});
    const auto image = decode_ico(ico({{9, 2, 32, bmp32(9, 2, bgra, mask)}}), {9, 2});
    ASSERT_TRUE(image.has_value());
    for (std::size_t y = 0; y < 2; ++y)
        for (std::size_t x = 0; x < 9; ++x)
            EXPECT_EQ(Bytes(image->rgba.begin() + (y * 9 + x) * 4,
                            image->rgba.begin() + (y * 9 + x) * 4 + 4),
                      (Bytes{0xc0, 0x80, 0x40, std::uint8_t(mask[y][x] == '0' ? 255 : 0)}))
                << x << "," << y;
}

TEST(DecodeIco, AnyStoredAlphaIsKeptAndTheMaskIgnored) {
    Bytes bgra(3 * 4, 0);
    // Only the middle pixel has alpha. The outer two must stay at 0 although their mask bits say
    // opaque.
    bgra[1 * 4 + 3] = 7;
    const auto image = decode_ico(ico({{3, 1, 32, bmp32(3, 1, bgra, {"000"})}}), {3, 1});
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->rgba, (Bytes{0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0}));
}

TEST(DecodeIco, TakesTheEntryOfExactlyTheSizeAskedFor) {
    const auto file =
        ico({solid(16, 1, 1, 1, 255), solid(32, 2, 2, 2, 255), solid(48, 3, 3, 3, 255)});
    // Each entry is filled with its size divided by 16 (1, 2 or 3), so the first byte tells which
    // one was decoded.
    for (std::uint32_t size : {16u, 32u, 48u}) {
        const auto image = decode_ico(file, {size, size});
        ASSERT_TRUE(image.has_value()) << size;
        EXPECT_EQ(image->width, size);
        EXPECT_EQ(image->rgba.size(), size * size * 4);
        EXPECT_EQ(image->rgba[0], size / 16);
    }
}

TEST(DecodeIco, PrefersTheEntryWithMoreColours) {
    // Placed first, so taking the first match would fail. Its header also says 1 bit, which the
    // bitmap decoder refuses, so a wrong choice gives no picture at all.
    const Entry mono{4, 4, 1,
                     bmp32(4, 4, Bytes(4 * 4 * 4, 0), std::vector(4, std::string("0000")), 1)};
    const auto image = decode_ico(ico({mono, solid(4, 0, 0, 255, 255)}), {4, 4});
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->rgba[0], 255);
}

TEST(DecodeIco, ReadsPngEntries) {
    const Bytes rgba = {10,  20,  30,  40,  50,  60,  70,  80,  90,  100, 110, 120,
                        130, 140, 150, 160, 170, 180, 190, 200, 210, 220, 230, 255};
    const auto image = decode_ico(ico({{3, 2, 32, png(3, 2, rgba)}}), {3, 2});
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->rgba, rgba);
    // A 256-pixel entry is stored with 0 as its width and height.
    const auto large =
        decode_ico(ico({{256, 256, 32, png(256, 256, Bytes(256 * 256 * 4, 9))}}), {256, 256});
    ASSERT_TRUE(large.has_value());
    EXPECT_EQ(large->width, 256u);
}

TEST(DecodeIco, IsAbsentWhenTheEntryCannotBeRead) {
    const auto good = ico({solid(32, 0, 0, 255, 255)});
    auto truncated = good;
    // Drops the last mask byte, so the entry's stated end lies one byte past the file.
    truncated.resize(truncated.size() - 1);
    auto cursor = good;
    // Low byte of the type field: 1 marks icons, 2 cursors.
    cursor[2] = 2;
    auto past_the_end = good;
    // Low byte of the only entry's offset, which goes from 22 to 255. The 4264-byte image would
    // then end at 4519 in a file of 4286 bytes.
    past_the_end[6 + 12] = 0xff;
    const Entry mono{
        32, 32, 1, bmp32(32, 32, Bytes(32 * 32 * 4, 0), std::vector(32, std::string(32, '0')), 1)};
    auto rgb24 = solid(32, 0, 0, 0, 0);
    // Low byte of the header's bit count. The directory's count is changed to match, so the
    // refusal comes from the depth itself and not from a disagreement.
    rgb24.image[14] = 24;
    rgb24.bits = 24;
    auto compressed = solid(32, 0, 0, 0, 0);
    // Low byte of the compression field, where only 0 is accepted.
    compressed.image[16] = 3;
    auto wrong_height = solid(32, 0, 0, 0, 0);
    // Low byte of the header's height: 64, picture plus mask, becomes 32.
    wrong_height.image[8] = 32;
    // The PNG is whole, but the directory promises 32 by 32 pixels.
    const auto lying_png = ico({{32, 32, 32, png(16, 16, Bytes(16 * 16 * 4, 1))}});
    auto broken_png = ico({{32, 32, 32, png(32, 32, Bytes(32 * 32 * 4, 1))}});
    broken_png.resize(broken_png.size() - 20);

    const std::pair<const char*, Bytes> cases[] = {
        {"no entry of that size", ico({solid(16, 0, 0, 0, 255), solid(48, 0, 0, 0, 255)})},
        {"monochrome", ico({mono})},
        {"truncated", truncated},
        {"not an icon file", cursor},
        {"entry past the end", past_the_end},
        {"24-bit entry", ico({rgb24})},
        {"compressed bitmap", ico({compressed})},
        {"header height not doubled", ico({wrong_height})},
        {"PNG of another size", lying_png},
        {"cut-off PNG", broken_png},
        {"directory longer than the file", Bytes{0, 0, 1, 0, 5, 0}},
        {"empty", Bytes{}},
    };
    // Asks for 32 by 32 throughout, the size that the damaged entries claim, so they are refused
    // for their damage and not for a missing size.
    for (const auto& [name, file] : cases)
        EXPECT_FALSE(decode_ico(file, {32, 32}).has_value()) << name;
}

} // namespace
} // namespace platform::image
