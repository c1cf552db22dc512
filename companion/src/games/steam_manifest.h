#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tindleway::games {

/// The state flags of a Steam app manifest: the first "StateFlags" line whose value is an
/// unsigned 64-bit decimal number (an optional "+", then digits only).
std::optional<std::uint64_t> find_state_flags(std::string_view manifest);

/// True when state flags say the game is fully installed: bit 4 set, bit 2048 clear.
constexpr bool is_installed_state(std::uint64_t flags) {
    return (flags & 0x804) == 0x4;
}

} // namespace tindleway::games
