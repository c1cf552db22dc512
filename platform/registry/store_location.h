#pragma once

#include "platform/registry/registry.h"

#include <filesystem>
#include <optional>

namespace platform::registry {

/// The database file that holds a hive: the per-user one in the folder named by
/// REGISTRY_USER_DIR, else "registry" in the XDG data folder (none when the user has no home);
/// the machine-wide one in the folder named by REGISTRY_MACHINE_DIR, else /var/lib/registry.
/// Not for the merged classes root.
std::optional<std::filesystem::path> store_file(Hive hive);

} // namespace platform::registry
