#pragma once

#include <span>
#include <string_view>

namespace reg_tool {

/// The whole registry tool as a program: reads the arguments after the program name, carries
/// out the command (asking on standard input where it must), prints its answer and answers the
/// exit code. Programs that carry the tool inside themselves call this as their `main` would.
int run_reg_program(std::span<const std::string_view> arguments);

} // namespace reg_tool
