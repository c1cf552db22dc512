#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::registry {

/// Splits a command line as Windows programs read theirs: the program is taken up to the next
/// double quote when it starts with one, else up to the first blank; the arguments follow the
/// C runtime's rules for quotes and the backslashes before them.
std::vector<std::string> split_windows_command_line(std::string_view line);

/// The command line that `split_windows_command_line` reads back as these words: the program in
/// double quotes, arguments quoted only where they need it. Absent when there is no program or
/// the program holds a double quote, which no Windows command line can carry.
std::optional<std::string> join_windows_command_line(const std::vector<std::string>& words);

/// What a desktop entry's field codes stand for when its Exec line is read.
struct ExecFields {
    /// Put in place of %f, %F, %u and %U ("" drops them).
    std::string_view files;
    /// %c, %i (with "--icon") and %k: the entry's name, icon and file.
    std::string_view name;
    std::string_view icon;
    std::string_view location;
};

/// The words of a desktop entry's Exec line (its string escapes already undone): field codes
/// expanded, then quoting undone as the desktop does it. Absent when the line is malformed or
/// names no program.
std::optional<std::vector<std::string>> exec_words(std::string_view exec, const ExecFields& fields);

/// An Exec line that reads back as these words: each word quoted where the desktop-entry rules
/// ask for it, and "%" written as "%%".
std::string exec_line(const std::vector<std::string>& words);

} // namespace platform::registry
