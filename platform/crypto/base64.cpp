/*
 * Wraps libsodium's base64 codec in standard strings and byte vectors. The two encoders share one
 * helper and differ only in the variant they pass; the decoder accepts a text only when libsodium
 * has consumed it to the last character.
 */
#include "platform/crypto/base64.h"

#include "platform/crypto/sodium.h"

#include <sodium.h>

namespace platform::crypto {
namespace {

std::string encode(std::span<const std::uint8_t> data, int variant) {
    ensure_sodium();
    // This length includes the terminating zero: 3 bytes need 4 characters plus 1, so 5.
    std::string text(sodium_base64_encoded_len(data.size(), variant), '\0');
    sodium_bin2base64(text.data(), text.size(), data.data(), data.size(), variant);
    text.pop_back(); // the terminating zero
    return text;
}

} // namespace

std::string base64(std::span<const std::uint8_t> data) {
    return encode(data, sodium_base64_VARIANT_ORIGINAL);
}

std::string base64url(std::span<const std::uint8_t> data) {
    return encode(data, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
}

std::expected<std::vector<std::uint8_t>, std::string> decode_base64(std::string_view text) {
    ensure_sodium();
    // An upper bound, since 4 characters give at most 3 bytes and the extra 3 cover a remainder.
    // "Zg==" gets 6 bytes, of which 1 is kept.
    std::vector<std::uint8_t> bytes(text.size() / 4 * 3 + 3);
    std::size_t length = 0;
    const char* end = nullptr;
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length,
                          &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size())
        return std::unexpected("not padded standard base64");
    bytes.resize(length);
    return bytes;
}

} // namespace platform::crypto
