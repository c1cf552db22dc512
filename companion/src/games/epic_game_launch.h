#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tindleway::games {

/// Where the launcher keeps its data when the registry does not say.
struct EpicDataFolders {
    /// Local application data, which holds "com.epicgames.eglv2"; absent when it is not known.
    std::optional<std::string> local_app_data;
    /// The launcher's machine-wide data folder, which holds "Manifests".
    std::string default_data;
};

/// The launcher folders of this machine.
EpicDataFolders epic_data_folders();

/// The launch link of the installed Epic game with this title (compared by title key), from the
/// installation list first and the per-game manifests second; absent when none is found or the
/// link is not one the program opens.
std::optional<std::string> epic_game_launch(std::string_view title, const EpicDataFolders& folders);

} // namespace tindleway::games
