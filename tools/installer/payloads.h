#pragma once

#include <cstdint>
#include <span>

namespace installer {

/// The stripped main program, xz-compressed.
std::span<const std::uint8_t> program_payload();
/// The stripped uninstaller, xz-compressed.
std::span<const std::uint8_t> uninstaller_payload();
/// The program's icon, 256 x 256 PNG.
std::span<const std::uint8_t> icon_payload();

} // namespace installer
