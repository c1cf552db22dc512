#include "platform/registry/registry.h"

#include "platform/registry/autostart_folder.h"
#include "platform/registry/desktop_keys.h"
#include "platform/registry/hive_store.h"
#include "platform/registry/store_location.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

namespace platform::registry {

/// Where an open key lies: one place in a hive, or for the classes root the place that takes
/// writes followed by the machine's place that reads fall back to; or the desktop's own record.
struct Key::State {
    // The row number has meaning only in the store beside it, so the two travel together.
    struct Place {
        HiveStore store;
        KeyId key;
    };

    Hive hive;
    std::string path;
    Access access;
    std::vector<Place> places;
    /// Set for the Run key: the autostart folder that holds its values instead of a store.
    std::optional<std::filesystem::path> autostart;
    /// What the desktop records for the key, read after the store's own values.
    DesktopKey desktop;
};

namespace {

using Components = std::vector<std::string_view>;
using Place = Key::State::Place;

// One trailing "\" is tolerated, as the Windows tools do; any other empty component is not.
Result<Components> split_path(std::string_view path) {
    // The components are views into the caller's text and must not outlive it.
    Components components;
    // A lone "\" is left as it is, so it fails below as an empty component instead of turning into
    // the empty path that names the hive.
    if (path.size() > 1 && path.ends_with('\\')) {
        path.remove_suffix(1);
    }
    if (path.empty()) {
        return components;
    }
    for (std::size_t start = 0;;) {
        const auto end = path.find('\\', start);
        // For the last component `end` is npos, and substr cuts the oversized count to what is
        // left: "Software\Valve" gives "Software", then "Valve" from offset 9.
        const auto component = path.substr(start, end - start);
        if (component.empty()) {
            return std::unexpected(Error{result_code::invalid_parameter});
        }
        components.push_back(component);
        if (end == std::string_view::npos) {
            return components;
        }
        start = end + 1;
    }
}

// Turns "steam" into Software, Classes, steam; an empty path gives the Classes key itself. The two
// literals live as long as the program, so their views stay valid.
Components classes_path(const Components& components) {
    Components full{"Software", "Classes"};
    full.insert(full.end(), components.begin(), components.end());
    return full;
}

// Makes nothing, even for write access: a missing store or key comes back as file_not_found, which
// classes_places takes as a cue to look further.
Result<Place> open_place(Hive hive, const Components& components, Access access) {
    // A user without a home has no store to read.
    const auto file = store_file(hive);
    if (!file) {
        return std::unexpected(Error{result_code::file_not_found});
    }
    auto store = HiveStore::open(*file, access);
    if (!store) {
        return std::unexpected(store.error());
    }
    auto key = store->find_key(HiveStore::root, components);
    if (!key) {
        return std::unexpected(key.error());
    }
    // The store moves into the place, so its connection stays open as long as the handle that
    // holds it.
    return Place{std::move(*store), *key};
}

// Unlike open_place, a hive without a store file is access_denied here, because there is nowhere
// to write.
Result<Place> create_place(Hive hive, const Components& components) {
    const auto file = store_file(hive);
    if (!file) {
        return std::unexpected(Error{result_code::access_denied});
    }
    namespace fs = std::filesystem;
    // The user's folder gets mode 0700; the machine's gets 0755, so other users can read it.
    const auto folder_mode = hive == Hive::current_user
                                 ? fs::perms::owner_all
                                 : fs::perms::owner_all | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec;
    auto store = HiveStore::create(*file, folder_mode);
    if (!store) {
        return std::unexpected(store.error());
    }
    auto key = store->create_key(HiveStore::root, components);
    if (!key) {
        return std::unexpected(key.error());
    }
    return Place{std::move(*store), *key};
}

// Other failures do not count as absence, so they are reported instead of being hidden by a
// fallback.
bool is_not_found(const Result<Place>& place) {
    return !place && place.error().code == result_code::file_not_found;
}

// The user's key takes writes when it exists, else the machine's (made there when `create`);
// reads fall back from the user's key to the machine's.
Result<std::vector<Place>> classes_places(const Components& components, Access access,
                                          bool create) {
    const auto path = classes_path(components);
    std::vector<Place> places;
    auto user = open_place(Hive::current_user, path, access);
    // Going on after, say, access_denied would send a write to the machine's key although the
    // user's may exist.
    if (!user && !is_not_found(user)) {
        return std::unexpected(user.error());
    }
    if (user) {
        places.push_back(std::move(*user));
    }
    // Once the user's key takes the writes, the machine's store is only read, so it need not be
    // writable.
    const auto machine_access = places.empty() ? access : Access::read;
    auto machine = open_place(Hive::local_machine, path, machine_access);
    // Creation happens only when neither store has the key; an existing user's key is simply
    // opened.
    if (is_not_found(machine) && places.empty() && create) {
        machine = create_place(Hive::local_machine, path);
    }
    if (machine) {
        places.push_back(std::move(*machine));
    } else if (places.empty() || !is_not_found(machine)) {
        // Reached when no place was found or the machine's store failed in another way. A missing
        // machine's key is no error while the user's exists.
        return std::unexpected(machine.error());
    }
    return places;
}

Result<std::vector<Place>> places_of(Hive hive, const Components& components, Access access,
                                     bool create) {
    if (hive == Hive::classes_root) {
        return classes_places(components, access, create);
    }
    auto place = create ? create_place(hive, components) : open_place(hive, components, access);
    if (!place) {
        return std::unexpected(place.error());
    }
    // A place owns its store and can only be moved, which rules out an initializer list, since
    // that would copy it.
    std::vector<Place> places;
    places.push_back(std::move(*place));
    return places;
}

Key make_state(Hive hive, std::string_view path, Access access, std::vector<Place> places,
               std::optional<std::filesystem::path> autostart, DesktopKey desktop) {
    return Key(
        std::make_unique<Key::State>(Key::State{hive, std::string(path), access, std::move(places),
                                                std::move(autostart), std::move(desktop)}));
}

// The Run key is the autostart folder; nothing lies below it.
Result<Key> make_run_key(std::string_view path, Access access, bool create) {
    const auto folder = autostart_folder();
    if (!folder) {
        return std::unexpected(
            Error{create ? result_code::access_denied : result_code::file_not_found});
    }
    auto usable = create ? make_autostart_folder(*folder) : check_autostart_folder(*folder, access);
    if (!usable) {
        return std::unexpected(usable.error());
    }
    return make_state(Hive::current_user, path, access, {}, *folder, {});
}

// The desktop is asked about a scheme only when the store has no key for it.
std::optional<DesktopKey> desktop_scheme_key(const Components& components) {
    if (components.empty()) {
        return std::nullopt;
    }
    auto in_store = classes_places({components.front()}, Access::read, false);
    if (in_store || in_store.error().code != result_code::file_not_found) {
        return std::nullopt;
    }
    return scheme_handler_key(components);
}

Result<Key> make_key(Hive hive, std::string_view path, Access access, bool create) {
    auto components = split_path(path);
    if (!components) {
        return std::unexpected(components.error());
    }
    if (hive == Hive::current_user) {
        switch (relation_to_run_key(*components)) {
        case RunKeyRelation::run_key:
            return make_run_key(path, access, create);
        case RunKeyRelation::below_run_key:
            return std::unexpected(
                Error{create ? result_code::access_denied : result_code::file_not_found});
        case RunKeyRelation::elsewhere:
            break;
        }
    }
    auto places = places_of(hive, *components, access, create);
    const bool read_only = !create && access == Access::read;
    if (!places) {
        if (read_only && places.error().code == result_code::file_not_found) {
            auto desktop = hive == Hive::classes_root   ? desktop_scheme_key(*components)
                           : hive == Hive::current_user ? steam_key(*components)
                                                        : std::nullopt;
            if (desktop) {
                return make_state(hive, path, access, {}, std::nullopt, std::move(*desktop));
            }
        }
        return std::unexpected(places.error());
    }
    auto desktop = read_only && hive == Hive::current_user ? steam_key(*components) : std::nullopt;
    return make_state(hive, path, access, std::move(*places), std::nullopt,
                      desktop.value_or(DesktopKey{}));
}

// The desktop's own records are read only.
Result<const Place*> writing_place(const Key& key) {
    if (key.access() != Access::write || key.state().places.empty()) {
        return std::unexpected(Error{result_code::access_denied});
    }
    return &key.state().places.front();
}

} // namespace

std::string_view hive_name(Hive hive) {
    switch (hive) {
    case Hive::classes_root:
        return "HKEY_CLASSES_ROOT";
    case Hive::current_user:
        return "HKEY_CURRENT_USER";
    case Hive::local_machine:
        return "HKEY_LOCAL_MACHINE";
    }
    return "";
}

// The constructor, moves and destructor are defined here because deleting the state needs its
// complete type. A moved-from key has no state, so its accessors must not be called.
Key::Key(std::unique_ptr<State> state) : state_(std::move(state)) {}
Key::Key(Key&&) noexcept = default;
Key& Key::operator=(Key&&) noexcept = default;
Key::~Key() = default;

Hive Key::hive() const {
    return state_->hive;
}
const std::string& Key::path() const {
    return state_->path;
}
Access Key::access() const {
    return state_->access;
}

Result<Key> open_key(Hive hive, std::string_view path, Access access) {
    return make_key(hive, path, access, false);
}

// Resolves the joined path again from the hive with connections of its own, so the parent's access
// does not limit the new handle.
Result<Key> open_key(const Key& parent, std::string_view path, Access access) {
    if (parent.path().empty() || path.empty()) {
        // With one side empty the other is used alone; joining them would add a leading "\", which
        // split_path refuses.
        return open_key(parent.hive(), parent.path().empty() ? path : parent.path(), access);
    }
    auto joined = parent.path();
    // A parent opened as "Software\" keeps that ending in its path, and a second "\" would make an
    // empty component.
    if (!joined.ends_with('\\')) {
        joined += '\\';
    }
    joined += path;
    return open_key(parent.hive(), joined, access);
}

Result<Key> create_key(Hive hive, std::string_view path) {
    return make_key(hive, path, Access::write, true);
}

namespace {

Result<Value> restricted(Result<Value> value, TypeMask accepted) {
    if (value && (accept(value->type) & accepted) == 0) {
        return std::unexpected(Error{result_code::unsupported_type});
    }
    return value;
}

} // namespace

Result<Value> get_value(const Key& key, std::string_view name, TypeMask accepted) {
    const auto& state = key.state();
    if (state.autostart) {
        return restricted(read_autostart_value(*state.autostart, name), accepted);
    }
    for (const auto& place : state.places) {
        auto value = place.store.get_value(place.key, name);
        if (!value && value.error().code == result_code::file_not_found) {
            continue;
        }
        return restricted(std::move(value), accepted);
    }
    const auto folded = fold_name(name);
    for (const auto& [desktop_name, value] : state.desktop.values) {
        if (fold_name(desktop_name) == folded) {
            return restricted(value, accepted);
        }
    }
    return std::unexpected(Error{result_code::file_not_found});
}

Result<Value> get_value(Hive hive, std::string_view path, std::string_view name,
                        TypeMask accepted) {
    auto key = open_key(hive, path, Access::read);
    if (!key) {
        return std::unexpected(key.error());
    }
    return get_value(*key, name, accepted);
}

Result<void> set_value(const Key& key, std::string_view name, const Value& value) {
    if (key.state().autostart && key.access() == Access::write) {
        return write_autostart_value(*key.state().autostart, name, value);
    }
    auto place = writing_place(key);
    if (!place) {
        return std::unexpected(place.error());
    }
    return (*place)->store.set_value((*place)->key, name, value);
}

Result<void> set_key_value(Hive hive, std::string_view path, std::string_view name,
                           const Value& value) {
    auto key = create_key(hive, path);
    if (!key) {
        return std::unexpected(key.error());
    }
    return set_value(*key, name, value);
}

namespace {

// For the classes root the user's names come first and hide the machine's of the same name;
// the desktop's names come last.
Result<std::vector<std::string>>
merged_names(const Key& key, Result<std::vector<std::string>> (HiveStore::*list)(KeyId) const,
             const std::vector<std::string>& desktop_names) {
    std::vector<std::pair<std::string, std::string>> by_fold;
    for (const auto& place : key.state().places) {
        auto names = (place.store.*list)(place.key);
        if (!names) {
            return std::unexpected(names.error());
        }
        for (auto& name : *names) {
            by_fold.emplace_back(fold_name(name), std::move(name));
        }
    }
    for (const auto& name : desktop_names) {
        by_fold.emplace_back(fold_name(name), name);
    }
    std::stable_sort(by_fold.begin(), by_fold.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> merged;
    for (std::size_t i = 0; i < by_fold.size(); ++i) {
        if (i == 0 || by_fold[i].first != by_fold[i - 1].first) {
            merged.push_back(std::move(by_fold[i].second));
        }
    }
    return merged;
}

} // namespace

Result<std::vector<std::string>> value_names(const Key& key) {
    if (key.state().autostart) {
        return autostart_value_names(*key.state().autostart);
    }
    std::vector<std::string> desktop_names;
    for (const auto& [name, value] : key.state().desktop.values) {
        desktop_names.push_back(name);
    }
    return merged_names(key, &HiveStore::value_names, desktop_names);
}

Result<std::vector<std::string>> subkey_names(const Key& key) {
    return merged_names(key, &HiveStore::subkey_names, key.state().desktop.subkeys);
}

Result<void> delete_value(const Key& key, std::string_view name) {
    if (key.state().autostart && key.access() == Access::write) {
        return delete_autostart_value(*key.state().autostart, name);
    }
    auto place = writing_place(key);
    if (!place) {
        return std::unexpected(place.error());
    }
    return (*place)->store.delete_value((*place)->key, name);
}

Result<void> delete_key_value(Hive hive, std::string_view path, std::string_view name) {
    auto key = open_key(hive, path, Access::write);
    if (!key) {
        return std::unexpected(key.error());
    }
    return delete_value(*key, name);
}

namespace {

Result<void> remove_key(Hive hive, std::string_view path, bool with_subkeys) {
    auto components = split_path(path);
    if (!components) {
        return std::unexpected(components.error());
    }
    if (components->empty()) {
        return std::unexpected(Error{result_code::access_denied});
    }
    auto key = open_key(hive, path, Access::write);
    if (!key) {
        return std::unexpected(key.error());
    }
    // The autostart folder holds other programs' entries too: it is never removed whole.
    if (key->state().places.empty()) {
        return std::unexpected(Error{result_code::access_denied});
    }
    const auto& place = key->state().places.front();
    return place.store.delete_key(place.key, with_subkeys);
}

} // namespace

Result<void> delete_key(Hive hive, std::string_view path) {
    return remove_key(hive, path, false);
}

Result<void> delete_tree(Hive hive, std::string_view path) {
    return remove_key(hive, path, true);
}

} // namespace platform::registry
