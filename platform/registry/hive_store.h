#pragma once

#include "platform/registry/registry.h"
#include "platform/registry/sqlite_connection.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <vector>

namespace platform::registry {

/// A key's row in its hive's database.
using KeyId = std::int64_t;

/// One hive's database: a tree of keys, each with its named values. Names are matched by their
/// ASCII-folded form and kept as first written.
class HiveStore {
public:
    /// The hive's own key, which holds the top-level keys.
    static constexpr KeyId root = 1;

    /// Opens an existing store; a missing or empty one is file_not_found. Opening for writing a
    /// store that cannot be written is access_denied.
    static Result<HiveStore> open(const std::filesystem::path& file, Access access);
    /// Opens a store for writing, making its file and tables when missing, and its folder with
    /// the given mode.
    static Result<HiveStore> create(const std::filesystem::path& file,
                                    std::filesystem::perms folder_mode);

    /// The key at a path of components below `from`.
    Result<KeyId> find_key(KeyId from, std::span<const std::string_view> components) const;
    /// The key at a path below `from`, created with the keys above it when missing.
    Result<KeyId> create_key(KeyId from, std::span<const std::string_view> components) const;

    /// key_deleted when the key is gone, file_not_found when the value is.
    Result<Value> get_value(KeyId key, std::string_view name) const;
    Result<std::vector<std::string>> value_names(KeyId key) const;
    Result<std::vector<std::string>> subkey_names(KeyId key) const;
    Result<void> set_value(KeyId key, std::string_view name, const Value& value) const;
    Result<void> delete_value(KeyId key, std::string_view name) const;
    /// Deletes the key and its values; without `with_subkeys`, access_denied while it has any.
    Result<void> delete_key(KeyId key, bool with_subkeys) const;

private:
    explicit HiveStore(Connection connection)
        : connection_(std::move(connection)), lock_(std::make_unique<std::mutex>()) {}
    Result<bool> has_tables() const;
    Result<void> make_tables() const;
    Result<void> require_writable() const;

    Connection connection_;
    // Keeps one handle's statements and transactions from interleaving across threads.
    std::unique_ptr<std::mutex> lock_;
};

/// The name with ASCII letters in lower case: the form by which names are compared.
std::string fold_name(std::string_view name);

} // namespace platform::registry
