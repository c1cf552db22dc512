/*
 * Joins the two texts as they stand, without normalizing either.
 */
#include "companion/src/games/join_path.h"

#include <filesystem>

namespace tindleway::games {

std::string join_path(std::string_view folder, std::string_view name) {
    constexpr char separator = std::filesystem::path::preferred_separator;
    std::string joined(folder);
    // The test for emptiness comes first, because back() needs a character.
    if (!joined.empty() && joined.back() != separator) {
        joined.push_back(separator);
    }
    joined.append(name);
    return joined;
}

} // namespace tindleway::games
