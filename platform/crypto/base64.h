#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::crypto {

/// Standard base64 (RFC 4648 section 4), padded with "=".
std::string base64(std::span<const std::uint8_t> data);

/// The URL- and file-name-safe alphabet (RFC 4648 section 5), without padding.
std::string base64url(std::span<const std::uint8_t> data);

/// Reads padded standard base64; an error text when the input is not exactly that.
std::expected<std::vector<std::uint8_t>, std::string> decode_base64(std::string_view text);

} // namespace platform::crypto
