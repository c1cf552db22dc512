#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tindleway::games {

/// The folder that holds the launcher's "installations.jsonl": the current user's "AppDataPath",
/// else "com.epicgames.eglv2" in local application data; absent when neither holds the file.
std::optional<std::string>
installation_list_folder(const std::optional<std::string>& local_app_data);

/// Looks the title key up in the installation list, with titles from the catalog cache: the
/// launch link of the first of the first 2000 lines whose catalog title or artifact id has the
/// key; absent when none matches or the ids of that first match make no link.
std::optional<std::string> installation_list_launch_url(const std::string& data_folder,
                                                        std::string_view wanted_key);

} // namespace tindleway::games
