#pragma once

#include <cstdint>
#include <span>

namespace tindleway::setup {

/// The installer package of the main program, linked into the setup program's read-only data
/// as one block and written out unchanged.
std::span<const std::uint8_t> carried_installer();

} // namespace tindleway::setup
