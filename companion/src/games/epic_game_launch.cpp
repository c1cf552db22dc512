#include "companion/src/games/epic_game_launch.h"

#include "companion/src/games/epic_installations.h"
#include "companion/src/games/epic_manifests.h"
#include "companion/src/games/join_path.h"
#include "companion/src/games/title_key.h"
#include "companion/src/rules/launcher_link.h"
#include "platform/system/known_folders.h"

namespace tindleway::games {
namespace {

constexpr std::size_t longest_title = 120;

// The counterpart of the machine-wide program data folder.
constexpr std::string_view machine_data_folder = "/var/lib";

std::optional<std::string> find_launch_url(std::string_view wanted_key,
                                           const EpicDataFolders& folders) {
    // A link from the list ends the search, even if the caller then refuses it; the manifests are
    // read only when the list gives none.
    if (const auto folder = installation_list_folder(folders.local_app_data)) {
        if (auto link = installation_list_launch_url(*folder, wanted_key)) {
            return link;
        }
    }
    return manifest_launch_url(manifest_data_folder(folders.default_data), wanted_key);
}

} // namespace

EpicDataFolders epic_data_folders() {
    EpicDataFolders folders;
    if (const auto local = platform::system::local_data_folder()) {
        folders.local_app_data = local->string();
    }
    folders.default_data =
        join_path(join_path(join_path(machine_data_folder, "Epic"), "EpicGamesLauncher"), "Data");
    return folders;
}

std::optional<std::string> epic_game_launch(std::string_view title,
                                            const EpicDataFolders& folders) {
    // The length is counted in bytes, not characters.
    if (title.empty() || title.size() > longest_title) {
        return std::nullopt;
    }
    const std::string wanted_key = normalize_title(title);
    // A title such as "?!" leaves an empty key, which would match other titles without letters or
    // digits.
    if (wanted_key.empty()) {
        return std::nullopt;
    }
    auto link = find_launch_url(wanted_key, folders);
    if (!link || !is_launcher_link(*link)) {
        return std::nullopt;
    }
    return link;
}

} // namespace tindleway::games
