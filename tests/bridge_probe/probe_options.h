#pragma once

#include <chrono>
#include <expected>
#include <span>
#include <string>
#include <vector>

namespace bridge_probe {

/// One window to open: its label and the address it starts at.
struct ProbeWindow {
    std::string label;
    std::string url;
};

/// What the probe was asked for on its command line.
struct ProbeOptions {
    std::vector<ProbeWindow> windows;
    /// Gives every page the raw echo channel beside the bridge, for round-trip comparisons.
    bool echo = false;
    /// Holds each program command this long before it reaches the dispatcher, as a slow command.
    std::chrono::milliseconds delay{0};
    /// Runs the setup program's description, access table and dispatcher instead of the
    /// program's.
    bool setup = false;
};

inline constexpr const char* usage =
    "usage: bridge_probe [--setup] [--echo] [--delay-ms N] LABEL=URL...";

/// Reads the arguments after the program name; the error says which one is wrong.
std::expected<ProbeOptions, std::string>
parse_probe_options(std::span<const std::string> arguments);

} // namespace bridge_probe
