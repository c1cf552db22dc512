/*
 * Looks up built-in pages by path and unpacks their Brotli data into a string. Unpacking is all or
 * nothing: any failure gives an empty string, which looks the same as an empty page.
 */
#include "platform/webview/pages/page_table.h"

#include <algorithm>
#include <brotli/decode.h>
#include <memory>

namespace platform::webview {
namespace {

struct DecoderDeleter {
    void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

} // namespace

// Compares paths exactly, in table order; the first match wins, and null means none.
const CompiledPage* PageTable::find(std::string_view path) const {
    const auto page = std::ranges::find(pages, path, &CompiledPage::path);
    return page == pages.end() ? nullptr : &*page;
}

std::string decompress(const CompiledPage& page) {
    const std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
    if (!decoder)
        return {};

    std::string text;
    const std::uint8_t* next_in = page.brotli.data();
    std::size_t available_in = page.brotli.size();
    for (;;) {
        // Each round adds four times the packed size, at least 4096 bytes: 1000 packed bytes give
        // 4096, 2000 give 8000.
        const std::size_t chunk = std::max<std::size_t>(page.brotli.size() * 4, 4096);
        const std::size_t used = text.size();
        text.resize(used + chunk);
        // Recomputed each round, because growing the string may move its buffer.
        auto* next_out = reinterpret_cast<std::uint8_t*>(text.data() + used);
        std::size_t available_out = chunk;
        const auto result = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in,
                                                          &available_out, &next_out, nullptr);
        // Cuts off the part of the chunk the decoder left unfilled.
        text.resize(used + chunk - available_out);
        if (result == BROTLI_DECODER_RESULT_SUCCESS)
            // Bytes after the end of the stream mean the entry is not what the build wrote.
            return available_in == 0 ? text : std::string();
        // All input was offered at once, so a request for more means a truncated entry.
        if (result != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT)
            return {};
    }
}

} // namespace platform::webview
