#include "tools/asset_compiler/brotli_compress.h"

#include <brotli/encode.h>

namespace asset_compiler {

std::expected<std::vector<std::uint8_t>, std::string>
brotli_compress(std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> compressed(BrotliEncoderMaxCompressedSize(data.size()));
    std::size_t size = compressed.size();
    if (compressed.empty() ||
        !BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_MAX_WINDOW_BITS, BROTLI_MODE_GENERIC,
                               data.size(), data.data(), &size, compressed.data()))
        return std::unexpected("brotli could not compress it");
    compressed.resize(size);
    return compressed;
}

} // namespace asset_compiler
