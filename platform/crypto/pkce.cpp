/*
 * Makes a proof-key pair: random bytes become the verifier text, and hashing that text, not the
 * bytes, gives the challenge.
 */
#include "platform/crypto/pkce.h"

#include "platform/crypto/base64.h"
#include "platform/crypto/random.h"
#include "platform/crypto/sha256.h"

namespace platform::crypto {

std::string pkce_verifier() {
    return base64url(random_bytes(32));
}

std::string pkce_challenge(std::string_view verifier) {
    return base64url(sha256(verifier));
}

} // namespace platform::crypto
