#pragma once

#include "tools/reg/reg_arguments.h"

#include <functional>
#include <string>
#include <string_view>

namespace reg_tool {

/// What one run printed and how it ended.
struct RunResult {
    int exit_code = 0;
    std::string out;
    std::string err;
};

/// Asks the user a yes-or-no question (the prompt is printed first); true for yes.
using Confirm = std::function<bool(std::string_view prompt)>;

/// Carries out a command on the registry; `confirm` is asked before an overwrite or a deletion
/// that /f did not allow beforehand.
RunResult run_command(const RegCommand& command, const Confirm& confirm);

} // namespace reg_tool
