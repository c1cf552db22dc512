#pragma once

#include "companion/src/commands/command_table.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tindleway {

/// The names of the program's own page commands, in byte order, as the command table has them.
inline constexpr auto app_command_names = [] {
    std::array<std::string_view, std::size(command_table)> names;
    std::ranges::transform(command_table, names.begin(), &Command::name);
    std::ranges::sort(names);
    return names;
}();

} // namespace tindleway
