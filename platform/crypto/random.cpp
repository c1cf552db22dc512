/*
 * Fills a vector of the requested size from libsodium's generator once the library is initialised;
 * a count of zero gives an empty vector.
 */
#include "platform/crypto/random.h"

#include "platform/crypto/sodium.h"

#include <sodium.h>

namespace platform::crypto {

std::vector<std::uint8_t> random_bytes(std::size_t count) {
    ensure_sodium();
    std::vector<std::uint8_t> bytes(count);
    randombytes_buf(bytes.data(), bytes.size());
    return bytes;
}

} // namespace platform::crypto
