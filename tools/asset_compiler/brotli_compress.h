#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

namespace asset_compiler {

/// The bytes compressed with brotli at its best quality and largest standard window.
std::expected<std::vector<std::uint8_t>, std::string>
brotli_compress(std::span<const std::uint8_t> data);

} // namespace asset_compiler
