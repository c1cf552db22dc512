#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace platform::crypto {

/// A SHA-256 digest.
using Sha256Digest = std::array<std::uint8_t, 32>;

/// The SHA-256 digest of a byte sequence.
Sha256Digest sha256(std::span<const std::uint8_t> data);

/// The SHA-256 digest of a text's bytes.
Sha256Digest sha256(std::string_view text);

} // namespace platform::crypto
