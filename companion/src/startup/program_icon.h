#pragma once

#include <cstdint>
#include <span>

namespace tindleway {

/// The program's icon file, manifest/icons/icon.ico, compiled in.
std::span<const std::uint8_t> program_icon();

} // namespace tindleway
