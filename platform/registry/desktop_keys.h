#pragma once

#include "platform/registry/value.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::registry {

/// What the desktop itself records in place of a key of ours: read-only values and subkey names.
struct DesktopKey {
    std::vector<std::pair<std::string, Value>> values;
    std::vector<std::string> subkeys;
};

/// A URL-scheme key below the classes root as the desktop's registered handler for the scheme
/// makes it: the scheme's key with "URL Protocol", and "shell\open\command" whose default value
/// runs the handler's program by its full path, the link standing for "%1". Absent when the
/// desktop has no handler for the scheme or its program is missing.
std::optional<DesktopKey> scheme_handler_key(std::span<const std::string_view> components);

/// "SteamPath" of the current user's "Software\Valve\Steam" from the folder where Steam for
/// Linux keeps its files; absent for other keys and when no such folder exists.
std::optional<DesktopKey> steam_key(std::span<const std::string_view> components);

} // namespace platform::registry
