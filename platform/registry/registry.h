#pragma once

#include "platform/registry/result_code.h"
#include "platform/registry/value.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::registry {

/// The predefined root keys.
enum class Hive {
    /// The merged view of both `Software\Classes` keys: the user's over the machine's.
    classes_root,
    /// The per-user store.
    current_user,
    /// The machine-wide store.
    local_machine,
};

/// The hive's full name ("HKEY_CURRENT_USER").
std::string_view hive_name(Hive hive);

/// What an open key handle may do: read only, or read and write.
enum class Access { read, write };

/// An open key: owns its store connections and closes them when it ends. Key and value names
/// are compared without regard to ASCII case; paths use "\" between components, and an empty
/// path names the hive itself.
class Key {
public:
    Key(Key&&) noexcept;
    Key& operator=(Key&&) noexcept;
    ~Key();

    Hive hive() const;
    /// The path below the hive, as the caller spelt it.
    const std::string& path() const;
    Access access() const;

    /// The handle's connections and name; defined by the store.
    struct State;
    explicit Key(std::unique_ptr<State> state);
    const State& state() const { return *state_; }

private:
    std::unique_ptr<State> state_;
};

/// Opens an existing key (file_not_found when it or its store does not exist).
Result<Key> open_key(Hive hive, std::string_view path, Access access = Access::read);
/// Opens an existing key below an open one.
Result<Key> open_key(const Key& parent, std::string_view path, Access access = Access::read);
/// Opens a key for writing, creating it and the keys above it when missing (and the store on
/// its first write).
Result<Key> create_key(Hive hive, std::string_view path);

/// Reads a value ("" names the default value); unsupported_type when its type is not in
/// `accepted`. The data comes back exactly as stored.
Result<Value> get_value(const Key& key, std::string_view name, TypeMask accepted = accept_any);
/// Opens the key for reading, reads the value and closes the key again.
Result<Value> get_value(Hive hive, std::string_view path, std::string_view name,
                        TypeMask accepted = accept_any);

/// Writes a value, replacing one of the same name whatever its type; the data is stored as given.
Result<void> set_value(const Key& key, std::string_view name, const Value& value);
/// Creates the key when missing and writes the value.
Result<void> set_key_value(Hive hive, std::string_view path, std::string_view name,
                           const Value& value);

/// The names of the key's values as first written, in ASCII-folded order ("" is the default).
Result<std::vector<std::string>> value_names(const Key& key);
/// The names of the key's direct subkeys as first written, in ASCII-folded order.
Result<std::vector<std::string>> subkey_names(const Key& key);

/// Deletes a value; file_not_found when there is none of that name.
Result<void> delete_value(const Key& key, std::string_view name);
/// Opens the key for writing and deletes the value.
Result<void> delete_key_value(Hive hive, std::string_view path, std::string_view name);

/// Deletes a key with its values; access_denied while it has subkeys, and the hive itself cannot
/// be deleted.
Result<void> delete_key(Hive hive, std::string_view path);
/// Deletes a key with all its subkeys and values.
Result<void> delete_tree(Hive hive, std::string_view path);

} // namespace platform::registry
