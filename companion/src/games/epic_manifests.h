#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tindleway::games {

/// The launcher's data folder that holds "Manifests": the machine's "AppDataPath", else the
/// default folder given.
std::string manifest_data_folder(const std::string& default_data_folder);

/// Looks the title key up in the "*.item" manifests of "Manifests", among the first 1000 entries
/// listed: the launch link of the first complete install whose display name has the key and whose
/// ids make a link; absent when there is none or the folder cannot be listed.
std::optional<std::string> manifest_launch_url(const std::string& data_folder,
                                               std::string_view wanted_key);

} // namespace tindleway::games
