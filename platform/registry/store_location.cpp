#include "platform/registry/store_location.h"

#include "platform/system/fatal_error.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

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

std::filesystem::path home_folder() {
    if (auto home = absolute_from_environment("HOME")) {
        return *home;
    }
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "/";
}

std::filesystem::path user_folder() {
    if (auto folder = absolute_from_environment("REGISTRY_USER_DIR")) {
        return *folder;
    }
    if (auto data_home = absolute_from_environment("XDG_DATA_HOME")) {
        return *data_home / "registry";
    }
    return home_folder() / ".local" / "share" / "registry";
}

std::filesystem::path machine_folder() {
    if (auto folder = absolute_from_environment("REGISTRY_MACHINE_DIR")) {
        return *folder;
    }
    return "/var/lib/registry";
}

} // namespace

std::filesystem::path store_file(Hive hive) {
    if (hive == Hive::classes_root) {
        platform::system::fatal_error("the classes root is a view, not a store");
    }
    if (hive == Hive::local_machine) {
        return machine_folder() / "local_machine.db";
    }
    return user_folder() / "current_user.db";
}

} // namespace platform::registry
