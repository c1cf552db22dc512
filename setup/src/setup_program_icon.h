#pragma once

#include <cstdint>
#include <span>

namespace tindleway::setup {

/// The program's icon file (the product's icon, shared with the main program), compiled in.
std::span<const std::uint8_t> setup_program_icon();

} // namespace tindleway::setup
