/*
 * Works out the user's home, data, configuration, temporary and runtime folders from environment
 * variables, falling back to the user list or to fixed paths. The data and configuration lookups
 * only compose a path and create nothing. The temporary folder and the fallback for the runtime
 * folder go through ensure_private_folder, so they exist and are closed to others when returned.
 * Failures travel up as readable text.
 */
#include "platform/system/known_folders.h"

#include "platform/system/os_error.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform::system {
namespace {

// XDG base folders must be absolute; a relative value counts as unset.
std::optional<std::filesystem::path> absolute_from_environment(const char* name) {
    const char* value = std::getenv(name);
    // An empty value fails this test too, since its first character is the terminator.
    if (value == nullptr || value[0] != '/') {
        return std::nullopt;
    }
    return std::filesystem::path(value);
}

} // namespace

std::expected<std::filesystem::path, std::string> home_folder() {
    if (auto home = absolute_from_environment("HOME")) {
        return *home;
    }
    // The lookup points the strings of entry into buffer, so the home must be copied into a path
    // before this function returns.
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    const int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
    // A user missing from the list is not an error to getpwuid_r: it answers 0 and leaves found
    // null. The reason is therefore added only for a nonzero error.
    if (found == nullptr || entry.pw_dir == nullptr || entry.pw_dir[0] != '/') {
        std::string reason = error != 0 ? ": " + os_error_text(error) : std::string();
        return std::unexpected("no home folder: HOME is not an absolute path and user " +
                               std::to_string(getuid()) + " has no home in the user list" + reason);
    }
    return std::filesystem::path(entry.pw_dir);
}

namespace {

std::expected<std::filesystem::path, std::string>
xdg_folder(const char* variable, const std::filesystem::path& below_home) {
    // The home is looked up only when the variable gives nothing, so a set XDG_DATA_HOME works
    // even for a user without a home.
    if (auto folder = absolute_from_environment(variable)) {
        return *folder;
    }
    auto home = home_folder();
    if (!home) {
        return std::unexpected(home.error());
    }
    return *home / below_home;
}

// Any failed check, a missing folder included, counts as not private. The mask looks at the group
// and other bits: 0700 passes, while 0750 & 077 leaves 050 and fails.
bool is_private_to_user(const std::filesystem::path& folder) {
    struct stat status {};
    return stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == geteuid() && (status.st_mode & 077) == 0 &&
           access(folder.c_str(), R_OK | W_OK | X_OK) == 0;
}

std::expected<std::filesystem::path, std::string>
private_folder_under(const std::filesystem::path& base, const char* prefix) {
    // The user id keeps users of a shared base apart: user 1000 gets /tmp/runtime-1000.
    auto folder = base / (prefix + std::to_string(geteuid()));
    if (auto made = ensure_private_folder(folder); !made) {
        return std::unexpected(made.error());
    }
    return folder;
}

} // namespace

std::expected<std::filesystem::path, std::string> local_data_folder() {
    return xdg_folder("XDG_DATA_HOME", ".local/share");
}

std::expected<std::filesystem::path, std::string>
application_log_folder(std::string_view identifier) {
    auto data = local_data_folder();
    if (!data) {
        return std::unexpected(data.error());
    }
    // The identifier must be relative, because appending an absolute path replaces the left side.
    return *data / identifier / "logs";
}

std::expected<std::filesystem::path, std::string> roaming_data_folder() {
    return xdg_folder("XDG_CONFIG_HOME", ".config");
}

std::expected<std::filesystem::path, std::string> temporary_folder() {
    const auto base = absolute_from_environment("TMPDIR").value_or("/tmp");
    return private_folder_under(base, "tmp-");
}

std::expected<std::filesystem::path, std::string> runtime_folder() {
    // A folder that is set but not private is passed over without an error.
    if (auto folder = absolute_from_environment("XDG_RUNTIME_DIR");
        folder && is_private_to_user(*folder)) {
        return *folder;
    }
    // Short on purpose: socket paths must fit in 108 bytes.
    return private_folder_under("/tmp", "runtime-");
}

std::expected<void, std::string> ensure_private_folder(const std::filesystem::path& folder) {
    // An existing entry is accepted for now, whatever it is; the open and the checks after it
    // decide whether it will do.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return std::unexpected("cannot create the folder " + folder.string() + ": " +
                               os_error_text(errno));
    }
    // Opened without following links, so the checks below apply to what was opened.
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return std::unexpected("the folder " + folder.string() +
                               " cannot be used: " + os_error_text(errno));
    }
    struct stat status {};
    // Starts as success, and each failing branch replaces it, so the descriptor is closed in one
    // place. The owner is checked before the mode is touched. A folder of ours with mode 0755 is
    // tightened to 0700, and so is 01700, since the special bits are compared as well.
    std::expected<void, std::string> result;
    if (fstat(fd, &status) != 0) {
        result = std::unexpected("cannot inspect the folder " + folder.string() + ": " +
                                 os_error_text(errno));
    } else if (status.st_uid != geteuid()) {
        result = std::unexpected("the folder " + folder.string() + " belongs to user " +
                                 std::to_string(status.st_uid) + ", not to user " +
                                 std::to_string(geteuid()));
    } else if ((status.st_mode & 07777) != 0700 && fchmod(fd, 0700) != 0) {
        result = std::unexpected("cannot close the folder " + folder.string() +
                                 " to other users: " + os_error_text(errno));
    }
    close(fd);
    return result;
}

} // namespace platform::system
