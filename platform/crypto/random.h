#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::crypto {

/// Bytes from the system's cryptographically strong random source.
std::vector<std::uint8_t> random_bytes(std::size_t count);

} // namespace platform::crypto
