#pragma once

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace installer {

/// How the installer talks to the user.
enum class Mode {
    /// Its own wizard.
    wizard,
    /// "/S": no window, no questions.
    silent,
    /// "/P": a small progress window, no questions.
    passive,
};

/// What the command line asks for.
struct InstallOptions {
    Mode mode = Mode::wizard;
    /// "/R": start the installed program when done.
    bool start_when_done = false;
    /// "/D=": the install folder, everything after "/D=" to the end of the command line.
    std::optional<std::string> folder;

    friend bool operator==(const InstallOptions&, const InstallOptions&) = default;
};

/// The installer's exit codes.
namespace exit_code {
inline constexpr int success = 0;
inline constexpr int failed = 1;
inline constexpr int bad_command_line = 2;
/// The main program runs, and this mode does not wait for it.
inline constexpr int program_running = 3;
} // namespace exit_code

/// Reads the arguments after the program name. "/D=" takes the rest of the command line as the
/// folder, its arguments joined with single blanks, so it stands last; an empty folder counts as
/// none. The error is a text for the user.
std::expected<InstallOptions, std::string>
parse_install_options(std::span<const std::string_view> arguments);

/// The uninstaller's command line: "/S" for silent, or nothing. The error is a text for the user.
std::expected<bool, std::string>
parse_uninstall_silent(std::span<const std::string_view> arguments);

} // namespace installer
