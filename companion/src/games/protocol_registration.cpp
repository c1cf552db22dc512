/*
 * Decides whether a URL scheme has a usable handler by following the registry from the scheme's
 * key to its open command, cutting the program path out of that command and looking for the file.
 * A scheme without a readable "URL Protocol" text is refused at once. After that, only a checkable
 * path that names no existing file gives false; a command that cannot be judged counts as
 * registered.
 */
#include "companion/src/games/protocol_registration.h"

#include "companion/src/games/file_reading.h"
#include "companion/src/games/registry_text.h"
#include "companion/src/games/text_lines.h"

#include <filesystem>
#include <string>

namespace tindleway::games {
namespace {

char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Returns an offset into the untouched text, so the caller's path keeps its own case. Text shorter
// than four bytes never enters the loop.
std::size_t find_exe(std::string_view text) {
    constexpr std::string_view exe = ".exe";
    for (std::size_t at = 0; at + exe.size() <= text.size(); ++at) {
        bool same = true;
        for (std::size_t i = 0; i < exe.size() && same; ++i) {
            same = ascii_lower(text[at + i]) == exe[i];
        }
        if (same) {
            return at;
        }
    }
    return std::string_view::npos;
}

} // namespace

std::optional<std::string_view> handler_program_path(std::string_view command_line) {
    const std::string_view line = trim_white_space(command_line);
    if (line.starts_with('"')) {
        const std::string_view quoted = line.substr(1);
        return quoted.substr(0, quoted.find('"'));
    }
    const std::size_t exe = find_exe(line);
    if (exe == std::string_view::npos) {
        return std::nullopt;
    }
    return line.substr(0, exe + 4);
}

bool is_checkable_program_path(std::string_view path) {
    // Also guards the path[1] access below.
    if (path.size() <= 3) {
        return false;
    }
    const bool absolute =
        path[1] == ':' || path.starts_with("\\\\") || std::filesystem::path(path).is_absolute();
    return absolute && path.find('%') == std::string_view::npos;
}

bool is_protocol_registered(std::string_view scheme) {
    using platform::registry::Hive;
    const auto scheme_key = platform::registry::open_key(Hive::classes_root, scheme);
    // The optional is tested, not the text, so an empty "URL Protocol" value is enough.
    if (!scheme_key || !read_registry_text(*scheme_key, "URL Protocol")) {
        return false;
    }
    const auto command_key = platform::registry::open_key(*scheme_key, "shell\\open\\command");
    if (!command_key) {
        return true;
    }
    const auto command_line = read_registry_text(*command_key, "");
    if (!command_line) {
        return true;
    }
    const auto program = handler_program_path(*command_line);
    if (!program || !is_checkable_program_path(*program)) {
        return true;
    }
    return is_existing_file(std::string(*program));
}

} // namespace tindleway::games
