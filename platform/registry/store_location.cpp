/*
 * Maps a hive to the path of its database file. An environment variable takes priority for each of
 * the two folders; without a usable one, the per-user folder comes from the local data folder and
 * the machine folder is fixed. Paths are only computed here and no folder is created.
 */
#include "platform/registry/store_location.h"

#include "platform/system/fatal_error.h"
#include "platform/system/known_folders.h"

#include <cstdlib>

namespace platform::registry {
namespace {

// An unset or empty variable counts as absent, as the XDG rules say; so does a relative path.
std::optional<std::filesystem::path> absolute_from_environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    std::filesystem::path path(value);
    if (!path.is_absolute()) {
        return std::nullopt;
    }
    return path;
}

std::optional<std::filesystem::path> user_folder() {
    // The variable names the folder itself, so /tmp/u leads to /tmp/u/current_user.db, while the
    // data folder gets "registry" added below it.
    if (auto folder = absolute_from_environment("REGISTRY_USER_DIR")) {
        return *folder;
    }
    if (auto data_folder = platform::system::local_data_folder()) {
        return *data_folder / "registry";
    }
    return std::nullopt;
}

std::filesystem::path machine_folder() {
    if (auto folder = absolute_from_environment("REGISTRY_MACHINE_DIR")) {
        return *folder;
    }
    return "/var/lib/registry";
}

} // namespace

std::optional<std::filesystem::path> store_file(Hive hive) {
    if (hive == Hive::classes_root) {
        platform::system::fatal_error("the classes root is a view, not a store");
    }
    if (hive == Hive::local_machine) {
        return machine_folder() / "local_machine.db";
    }
    auto folder = user_folder();
    if (!folder) {
        return std::nullopt;
    }
    return *folder / "current_user.db";
}

} // namespace platform::registry
