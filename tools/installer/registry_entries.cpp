/*
 * Writes and removes the current user's registry entries for the installed program: the uninstall
 * entry, and the URL scheme with its open command. Writing goes through `write_key` and removal
 * through `remove_tree`, which turn registry errors into messages naming the key. Both directions
 * stop at the first failure and undo nothing, so entries handled before it stay as they are.
 */
#include "tools/installer/registry_entries.h"

#include "platform/registry/registry.h"
#include "tools/installer/install_names.h"

namespace installer {
namespace {

namespace registry = platform::registry;

// Keeps a path with blanks together as one argument: /home/a b/x becomes "/home/a b/x", quotes
// included.
std::string quoted(const std::filesystem::path& path) {
    return "\"" + path.string() + "\"";
}

// `name` is only a view, so a list of these is meant to live no longer than the `write_key` call
// it is passed to.
struct NamedValue {
    std::string_view name;
    registry::Value value;
};

std::expected<void, std::string> write_key(std::string_view path,
                                           std::initializer_list<NamedValue> values) {
    auto key = registry::create_key(registry::Hive::current_user, path);
    if (!key) {
        return std::unexpected("cannot write HKEY_CURRENT_USER\\" + std::string(path) + ": " +
                               registry::error_text(key.error()));
    }
    for (const auto& [name, value] : values) {
        if (auto written = registry::set_value(*key, name, value); !written) {
            return std::unexpected("cannot write HKEY_CURRENT_USER\\" + std::string(path) + "\\" +
                                   std::string(name) + ": " +
                                   registry::error_text(written.error()));
        }
    }
    return {};
}

std::expected<void, std::string> remove_tree(std::string_view path) {
    const auto removed = registry::delete_tree(registry::Hive::current_user, path);
    // A key that is already gone counts as removed, so a removal that failed halfway can be run
    // again.
    if (!removed && removed.error().code != registry::result_code::file_not_found) {
        return std::unexpected("cannot remove HKEY_CURRENT_USER\\" + std::string(path) + ": " +
                               registry::error_text(removed.error()));
    }
    return {};
}

} // namespace

std::expected<void, std::string> write_registry_entries(const InstalledPaths& paths) {
    using registry::dword_value;
    using registry::string_value;
    const std::string scheme_key(url_scheme_key_path);
    auto written =
        write_key(uninstall_key_path, {{"DisplayName", string_value(product_name)},
                                       {"DisplayVersion", string_value(product_version)},
                                       {"Publisher", string_value(product_name)},
                                       {"InstallLocation", string_value(quoted(paths.folder))},
                                       {"UninstallString", string_value(quoted(paths.uninstaller))},
                                       {"DisplayIcon", string_value(paths.icon.string())},
                                       {"NoModify", dword_value(1)},
                                       {"NoRepair", dword_value(1)}});
    if (!written) {
        return written;
    }
    // By Windows' convention, the presence of a value named "URL Protocol" marks the key as a URL
    // scheme.
    written = write_key(scheme_key, {{"", string_value("URL:" + std::string(product_name))},
                                     {"URL Protocol", string_value("")}});
    if (!written) {
        return written;
    }
    // "%1" is where the opened URL goes; its own quotes keep it a single argument. For /home/a
    // b/tindleway the command is "/home/a b/tindleway" "%1".
    return write_key(scheme_key + "\\shell\\open\\command",
                     {{"", string_value(quoted(paths.program) + " \"%1\"")}});
}

std::expected<void, std::string> remove_registry_entries() {
    if (auto removed = remove_tree(uninstall_key_path); !removed) {
        return removed;
    }
    // Deleting the tree takes the shell\open\command key below the scheme along with it.
    return remove_tree(url_scheme_key_path);
}

} // namespace installer
