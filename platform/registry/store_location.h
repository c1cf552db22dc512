#pragma once

#include "platform/registry/registry.h"

#include <filesystem>

namespace platform::registry {

/// The database file that holds a hive: the per-user one in the folder named by
/// REGISTRY_USER_DIR, else "registry" in the XDG data folder; the machine-wide one in the folder
/// named by REGISTRY_MACHINE_DIR, else /var/lib/registry. Not for the merged classes root.
std::filesystem::path store_file(Hive hive);

} // namespace platform::registry
