#pragma once

#include <string>
#include <string_view>

namespace platform::crypto {

/// A fresh proof-key verifier (RFC 7636, method S256): 32 strongly random bytes as unpadded
/// base64url, 43 characters.
std::string pkce_verifier();

/// The S256 challenge of a verifier: base64url without padding of the SHA-256 digest of its
/// ASCII text, 43 characters.
std::string pkce_challenge(std::string_view verifier);

} // namespace platform::crypto
