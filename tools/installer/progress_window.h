#pragma once

#include "tools/installer/install_options.h"

#include <filesystem>

namespace installer {

/// Passive mode: waits for the running program to end (at most 30 s), installs and, when asked,
/// starts the program, showing only a small progress window (none without a display). Answers
/// the exit code.
int run_passive(const std::filesystem::path& folder, bool start_when_done);

} // namespace installer
