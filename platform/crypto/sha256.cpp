/*
 * Hashes a byte sequence in one libsodium call; the text overload views its characters as bytes
 * and forwards, so equal bytes give equal digests.
 */
#include "platform/crypto/sha256.h"

#include "platform/crypto/sodium.h"

#include <sodium.h>

namespace platform::crypto {

Sha256Digest sha256(std::span<const std::uint8_t> data) {
    ensure_sodium();
    Sha256Digest digest;
    crypto_hash_sha256(digest.data(), data.data(), data.size());
    return digest;
}

Sha256Digest sha256(std::string_view text) {
    return sha256(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

} // namespace platform::crypto
