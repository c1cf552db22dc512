/*
 * Picks the library folders out of the text line by line, without following its nested blocks: a
 * line counts when it starts with the quoted key and the rest is a quoted value.
 */
#include "companion/src/games/steam_library_paths.h"

#include "companion/src/games/text_lines.h"

namespace tindleway::games {
namespace {

constexpr std::size_t longest_library_path = 299;

// Works from left to right in pairs, so three backslashes become two and a single one stays.
std::string without_doubled_backslashes(std::string_view value) {
    std::string path;
    path.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        path.push_back(value[i]);
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == '\\') {
            ++i;
        }
    }
    return path;
}

} // namespace

std::vector<std::string> steam_library_paths(std::string_view text) {
    constexpr std::string_view path_key = "\"path\"";
    std::vector<std::string> paths;
    Lines lines(text);
    while (auto line = lines.next()) {
        const std::string_view trimmed = trim_white_space(*line);
        if (!trimmed.starts_with(path_key)) {
            continue;
        }
        const std::string_view rest = trim_white_space(trimmed.substr(path_key.size()));
        // A lone quote both starts and ends with a quote; the size test refuses it and keeps
        // size() - 2 from wrapping.
        if (rest.size() < 2 || !rest.starts_with('"') || !rest.ends_with('"')) {
            continue;
        }
        std::string path = without_doubled_backslashes(rest.substr(1, rest.size() - 2));
        if (!path.empty() && path.size() <= longest_library_path) {
            paths.push_back(std::move(path));
        }
    }
    return paths;
}

} // namespace tindleway::games
