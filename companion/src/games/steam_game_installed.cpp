/*
 * Answers from Steam's own files where it can. The "SteamPath" value leads to the library list,
 * and the Steam folder and the listed folders are then searched in order for the app's manifest,
 * whose state flags decide. The "Installed" registry value is asked only when the path or the list
 * cannot be read; once the list is read, the registry has no say.
 */
#include "companion/src/games/steam_game_installed.h"

#include "companion/src/games/file_reading.h"
#include "companion/src/games/join_path.h"
#include "companion/src/games/registry_text.h"
#include "companion/src/games/steam_library_paths.h"
#include "companion/src/games/steam_manifest.h"

#include <string>

namespace tindleway::games {
namespace {

using platform::registry::Hive;

// Counts the Steam folder too, so at most 63 listed entries are searched.
constexpr std::size_t libraries_examined = 64;

// False concerns this library alone, so the caller goes on to the next one.
bool installed_in_library(const std::string& library, const std::string& manifest_name) {
    const auto manifest =
        read_small_text(join_path(join_path(library, "steamapps"), manifest_name));
    if (!manifest) {
        return false;
    }
    const auto flags = find_state_flags(*manifest);
    return flags && is_installed_state(*flags);
}

bool installed_by_registry(std::uint32_t app) {
    const auto installed = platform::registry::get_value(
        Hive::current_user, "Software\\Valve\\Steam\\Apps\\" + std::to_string(app), "Installed");
    if (!installed) {
        return false;
    }
    const auto number = platform::registry::dword_of(*installed);
    return number == 1u;
}

} // namespace

bool steam_game_installed(std::uint32_t app) {
    const auto steam_path =
        read_registry_text(Hive::current_user, "Software\\Valve\\Steam", "SteamPath");
    if (!steam_path) {
        return installed_by_registry(app);
    }
    const auto library_folders =
        read_small_text(join_path(join_path(*steam_path, "steamapps"), "libraryfolders.vdf"));
    if (!library_folders) {
        return installed_by_registry(app);
    }
    // The Steam folder goes first, and a list that names it again makes it use up a second entry.
    std::vector<std::string> libraries{*steam_path};
    for (std::string& path : steam_library_paths(*library_folders)) {
        libraries.push_back(std::move(path));
    }
    const std::string manifest_name = "appmanifest_" + std::to_string(app) + ".acf";
    const std::size_t examined = std::min(libraries.size(), libraries_examined);
    for (std::size_t i = 0; i < examined; ++i) {
        if (installed_in_library(libraries[i], manifest_name)) {
            return true;
        }
    }
    return false;
}

} // namespace tindleway::games
