/*
 * Stores a registry-like tree of keys and typed values in an SQLite file. `open` and `create`
 * yield a store whose tables exist; after that, callers turn a path into a key id with `find_key`
 * or `create_key` and pass the id to the value, listing and delete calls. Those calls hold the
 * store's lock for their whole length, as they share one connection, and call only helpers that do
 * not lock. Changes run in a write transaction and are committed as the last step, so an early
 * return skips the commit. Names are matched through a folded copy kept beside the original
 * spelling.
 */
#include "platform/registry/hive_store.h"

#include <optional>
#include <system_error>

namespace platform::registry {
namespace {

// Every statement tolerates having been run before. The root is the row with id 1 and no parent;
// its id is what makes the repeated insert a no-op, because a unique index in SQLite treats NULL
// parents as distinct. The cascading references carry the removal of a key on to its subkeys and
// values, which SQLite does only while foreign key enforcement is on for the connection.
constexpr const char* schema = R"sql(
CREATE TABLE IF NOT EXISTS keys (
    id INTEGER PRIMARY KEY,
    parent INTEGER REFERENCES keys(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    folded TEXT NOT NULL
);
CREATE UNIQUE INDEX IF NOT EXISTS keys_by_parent ON keys(parent, folded);
CREATE TABLE IF NOT EXISTS key_values (
    key INTEGER NOT NULL REFERENCES keys(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    folded TEXT NOT NULL,
    type INTEGER NOT NULL,
    data BLOB NOT NULL,
    PRIMARY KEY (key, folded)
) WITHOUT ROWID;
INSERT OR IGNORE INTO keys(id, parent, name, folded) VALUES (1, NULL, '', '');
)sql";

// Keeps three outcomes apart: an error when the query failed, an empty optional when there is no
// such child, and otherwise its id. The unique index on parent and folded name means at most one
// row can match.
Result<std::optional<KeyId>> find_child(const Connection& db, KeyId parent, std::string_view name) {
    auto statement = Statement::prepare(db, "SELECT id FROM keys WHERE parent = ? AND folded = ?");
    if (!statement) {
        return std::unexpected(statement.error());
    }
    statement->bind(1, parent).bind(2, fold_name(name));
    auto row = statement->step();
    if (!row) {
        return std::unexpected(row.error());
    }
    if (!*row) {
        return std::optional<KeyId>();
    }
    return std::optional<KeyId>(statement->integer(0));
}

Result<bool> exists(const Connection& db, KeyId key) {
    auto statement = Statement::prepare(db, "SELECT 1 FROM keys WHERE id = ?");
    if (!statement) {
        return std::unexpected(statement.error());
    }
    statement->bind(1, key);
    // The step result already is the answer: true when a row came back, false when there was none.
    return statement->step();
}

// The key must still be there for a handle's value calls to act on it.
Result<void> require_key(const Connection& db, KeyId key) {
    auto found = exists(db, key);
    if (!found) {
        return std::unexpected(found.error());
    }
    if (!*found) {
        // Differs from the file_not_found that `find_key` gives for a missing start: here the
        // caller holds an id that was valid once.
        return std::unexpected(Error{result_code::key_deleted});
    }
    return {};
}

// Runs a query that must take the key id as its one parameter and yield the name in its first
// column. The order of the result is that of the query, and no rows gives an empty list, so
// callers check first that the key exists.
Result<std::vector<std::string>> names(const Connection& db, const char* sql, KeyId key) {
    auto statement = Statement::prepare(db, sql);
    if (!statement) {
        return std::unexpected(statement.error());
    }
    statement->bind(1, key);
    std::vector<std::string> found;
    for (;;) {
        auto row = statement->step();
        if (!row) {
            return std::unexpected(row.error());
        }
        if (!*row) {
            return found;
        }
        found.push_back(statement->text(0));
    }
}

// A store folder made here is private to its owner: a hive is one user's or the machine's own.
Result<void> make_folder(const std::filesystem::path& folder, std::filesystem::perms mode) {
    std::error_code failed;
    const bool made = std::filesystem::create_directories(folder, failed);
    if (failed) {
        return std::unexpected(Error{result_code::access_denied});
    }
    // True only if a folder was created by this call, so one that was there before keeps the
    // permissions it has.
    if (made) {
        std::filesystem::permissions(folder, mode, failed);
    }
    return {};
}

} // namespace

// Lowers A to Z and leaves every other byte alone, so "Software" and "SOFTWARE" both give
// "software" while the bytes of UTF-8 letters outside ASCII pass through unchanged. The result
// does not depend on the locale. It is stored in the tables, so a change to this rule would stop
// existing rows from being found.
std::string fold_name(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return folded;
}

Result<HiveStore> HiveStore::open(const std::filesystem::path& file, Access access) {
    std::error_code failed;
    // False both for a missing file and for a failed check. The error code tells them apart: it is
    // clear when the file is merely missing, and set when, for example, a folder on the way may
    // not be searched.
    if (!std::filesystem::exists(file, failed)) {
        return std::unexpected(
            Error{failed ? result_code::access_denied : result_code::file_not_found});
    }
    auto connection = Connection::open(file, access == Access::write);
    if (!connection) {
        return std::unexpected(connection.error());
    }
    HiveStore store(std::move(*connection));
    if (access == Access::write) {
        // SQLite can fall back to a read-only connection for a write-protected file even when
        // writing was requested. Asking here reports that at opening and not at the first change.
        if (auto writable = store.require_writable(); !writable) {
            return std::unexpected(writable.error());
        }
    }
    auto tables = store.has_tables();
    if (!tables) {
        return std::unexpected(tables.error());
    }
    // A database without the tables is reported just like a missing file; unlike `create`, this
    // call does not add them.
    if (!*tables) {
        return std::unexpected(Error{result_code::file_not_found});
    }
    return store;
}

// Also opens a store that is already there: the folder and the tables are made only where they are
// lacking, and existing keys and values stay as they are.
Result<HiveStore> HiveStore::create(const std::filesystem::path& file,
                                    std::filesystem::perms folder_mode) {
    // Has to come before the connection, since SQLite creates a missing database file but not the
    // folder it goes in.
    if (auto folder = make_folder(file.parent_path(), folder_mode); !folder) {
        return std::unexpected(folder.error());
    }
    auto connection = Connection::open(file, true);
    if (!connection) {
        return std::unexpected(connection.error());
    }
    HiveStore store(std::move(*connection));
    if (auto writable = store.require_writable(); !writable) {
        return std::unexpected(writable.error());
    }
    auto tables = store.has_tables();
    if (!tables) {
        return std::unexpected(tables.error());
    }
    // Skipping this for a finished store spares a write transaction each time one is opened this
    // way.
    if (!*tables) {
        if (auto made = store.make_tables(); !made) {
            return std::unexpected(made.error());
        }
    }
    return store;
}

Result<void> HiveStore::require_writable() const {
    if (connection_.read_only()) {
        return std::unexpected(Error{result_code::access_denied});
    }
    return {};
}

// Looks for one table to answer for the whole schema. That works because `make_tables` creates the
// tables and the root row in a single transaction, so key_values is not visible to others without
// the rest.
Result<bool> HiveStore::has_tables() const {
    auto statement = Statement::prepare(
        connection_, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'key_values'");
    if (!statement) {
        return std::unexpected(statement.error());
    }
    return statement->step();
}

Result<void> HiveStore::make_tables() const {
    // Another process may have made the tables since `has_tables` looked. The schema then runs
    // over them without effect, and the commit still succeeds.
    auto transaction = WriteTransaction::begin(connection_);
    if (!transaction) {
        return std::unexpected(transaction.error());
    }
    if (auto made = connection_.execute(schema); !made) {
        return made;
    }
    return transaction->commit();
}

// Walks down one level per component. For "Software" and "Demo" from key 1, it looks up "software"
// under 1 and, if that is key 2, "demo" under 2. An empty list returns the starting key, once that
// is known to exist. Any missing step gives file_not_found, with no hint as to which one.
Result<KeyId> HiveStore::find_key(KeyId from, std::span<const std::string_view> components) const {
    // Held over the whole walk, so no other thread using this store can delete a key between two
    // steps.
    std::lock_guard hold(*lock_);
    auto start = exists(connection_, from);
    if (!start) {
        return std::unexpected(start.error());
    }
    if (!*start) {
        return std::unexpected(Error{result_code::file_not_found});
    }
    KeyId key = from;
    for (auto component : components) {
        auto child = find_child(connection_, key, component);
        if (!child) {
            return std::unexpected(child.error());
        }
        if (!*child) {
            return std::unexpected(Error{result_code::file_not_found});
        }
        key = **child;
    }
    return key;
}

// Follows the parts of the path that exist and inserts the others, each under the key before it.
// All inserts share one transaction, so a failure at the third component does not commit the first
// two. If every component exists, nothing is inserted and the id of the last is returned.
Result<KeyId> HiveStore::create_key(KeyId from,
                                    std::span<const std::string_view> components) const {
    std::lock_guard hold(*lock_);
    auto transaction = WriteTransaction::begin(connection_);
    if (!transaction) {
        return std::unexpected(transaction.error());
    }
    if (auto start = require_key(connection_, from); !start) {
        return std::unexpected(start.error());
    }
    KeyId key = from;
    for (auto component : components) {
        auto child = find_child(connection_, key, component);
        if (!child) {
            return std::unexpected(child.error());
        }
        if (*child) {
            key = **child;
            continue;
        }
        auto insert = Statement::prepare(connection_,
                                         "INSERT INTO keys(parent, name, folded) VALUES (?, ?, ?)");
        if (!insert) {
            return std::unexpected(insert.error());
        }
        // The name is stored as the caller spelled it, for listing; lookups and the unique index
        // use the folded copy.
        insert->bind(1, key).bind(2, component).bind(3, fold_name(component));
        if (auto inserted = insert->run(); !inserted) {
            return std::unexpected(inserted.error());
        }
        // The new row's id, since an INTEGER PRIMARY KEY is the rowid. SQLite keeps this number
        // per connection, so it is right only because the lock stops other threads from inserting
        // through the same connection in between.
        key = sqlite3_last_insert_rowid(connection_.get());
    }
    // The id is handed out only after the commit, as the rows behind it are not permanent before
    // that.
    if (auto committed = transaction->commit(); !committed) {
        return std::unexpected(committed.error());
    }
    return key;
}

Result<Value> HiveStore::get_value(KeyId key, std::string_view name) const {
    std::lock_guard hold(*lock_);
    // The left join answers two questions in one query: no row means the key is gone, and a row
    // with NULL value columns means the key is there without this value. The name test has to stay
    // in the ON clause; in WHERE it would remove that second kind of row and make a missing value
    // look like a deleted key.
    auto statement = Statement::prepare(
        connection_, "SELECT k.id, v.type, v.data FROM keys AS k LEFT JOIN key_values AS v "
                     "ON v.key = k.id AND v.folded = ? WHERE k.id = ?");
    if (!statement) {
        return std::unexpected(statement.error());
    }
    statement->bind(1, fold_name(name)).bind(2, key);
    auto row = statement->step();
    if (!row) {
        return std::unexpected(row.error());
    }
    if (!*row) {
        return std::unexpected(Error{result_code::key_deleted});
    }
    // The type column is declared NOT NULL, so a NULL here can come only from the join finding no
    // value.
    if (statement->is_null(1)) {
        return std::unexpected(Error{result_code::file_not_found});
    }
    const auto data = statement->blob(2);
    return Value{static_cast<ValueType>(statement->integer(1)), {data.begin(), data.end()}};
}

Result<std::vector<std::string>> HiveStore::value_names(KeyId key) const {
    std::lock_guard hold(*lock_);
    // Without this check a deleted key would look like one that has no values.
    if (auto present = require_key(connection_, key); !present) {
        return std::unexpected(present.error());
    }
    return names(connection_, "SELECT name FROM key_values WHERE key = ? ORDER BY folded", key);
}

Result<std::vector<std::string>> HiveStore::subkey_names(KeyId key) const {
    std::lock_guard hold(*lock_);
    if (auto present = require_key(connection_, key); !present) {
        return std::unexpected(present.error());
    }
    // Sorting by the folded name keeps the order independent of case. The root does not turn up in
    // any list, because its NULL parent equals no id.
    return names(connection_, "SELECT name FROM keys WHERE parent = ? ORDER BY folded", key);
}

Result<void> HiveStore::set_value(KeyId key, std::string_view name, const Value& value) const {
    std::lock_guard hold(*lock_);
    auto transaction = WriteTransaction::begin(connection_);
    if (!transaction) {
        return std::unexpected(transaction.error());
    }
    // Checked inside the transaction, so the check and the write belong to one unit. It also gives
    // the caller key_deleted instead of the failure of a foreign key constraint.
    if (auto present = require_key(connection_, key); !present) {
        return present;
    }
    // The name keeps the spelling it was first written with; type and data are replaced.
    auto upsert = Statement::prepare(
        connection_, "INSERT INTO key_values(key, name, folded, type, data) VALUES (?, ?, ?, ?, ?) "
                     "ON CONFLICT(key, folded) DO UPDATE SET type = excluded.type, "
                     "data = excluded.data");
    if (!upsert) {
        return std::unexpected(upsert.error());
    }
    // The positions follow the column list of the insert. On a conflict the statement takes over
    // only type and data, so the spelling bound at 2 is then dropped.
    upsert->bind(1, key)
        .bind(2, name)
        .bind(3, fold_name(name))
        .bind(4, static_cast<std::int64_t>(value.type))
        .bind(5, std::span<const std::uint8_t>(value.data));
    if (auto written = upsert->run(); !written) {
        return written;
    }
    return transaction->commit();
}

Result<void> HiveStore::delete_value(KeyId key, std::string_view name) const {
    std::lock_guard hold(*lock_);
    auto transaction = WriteTransaction::begin(connection_);
    if (!transaction) {
        return std::unexpected(transaction.error());
    }
    if (auto present = require_key(connection_, key); !present) {
        return present;
    }
    auto erase =
        Statement::prepare(connection_, "DELETE FROM key_values WHERE key = ? AND folded = ?");
    if (!erase) {
        return std::unexpected(erase.error());
    }
    erase->bind(1, key).bind(2, fold_name(name));
    if (auto erased = erase->run(); !erased) {
        return erased;
    }
    // Deleting nothing is no error to SQLite, so the row count is what reveals a missing value. It
    // refers to the latest change on the connection and must be read before another statement
    // alters it.
    if (sqlite3_changes(connection_.get()) == 0) {
        return std::unexpected(Error{result_code::file_not_found});
    }
    return transaction->commit();
}

// Values do not stand in the way: a key that has values but no subkeys is deleted even when
// `with_subkeys` is false. With subkeys present and the flag false the call fails with
// access_denied, and a key that is already gone gives file_not_found.
Result<void> HiveStore::delete_key(KeyId key, bool with_subkeys) const {
    std::lock_guard hold(*lock_);
    // The root is refused before a transaction starts. Every path begins below it, and `create`
    // would not put it back, because it runs the schema only when the tables are missing.
    if (key == root) {
        return std::unexpected(Error{result_code::access_denied});
    }
    auto transaction = WriteTransaction::begin(connection_);
    if (!transaction) {
        return std::unexpected(transaction.error());
    }
    auto present = exists(connection_, key);
    if (!present) {
        return std::unexpected(present.error());
    }
    if (!*present) {
        return std::unexpected(Error{result_code::file_not_found});
    }
    if (!with_subkeys) {
        // One row is enough to refuse, hence the limit. The check shares the transaction with the
        // delete below, so both act on the same state of the tree.
        auto children =
            Statement::prepare(connection_, "SELECT 1 FROM keys WHERE parent = ? LIMIT 1");
        if (!children) {
            return std::unexpected(children.error());
        }
        children->bind(1, key);
        auto any = children->step();
        if (!any) {
            return std::unexpected(any.error());
        }
        if (*any) {
            return std::unexpected(Error{result_code::access_denied});
        }
    }
    // Names just the key itself. Its values, its subkeys and their values go through the ON DELETE
    // CASCADE references in the schema, so this line depends on those clauses being in force.
    auto erase = Statement::prepare(connection_, "DELETE FROM keys WHERE id = ?");
    if (!erase) {
        return std::unexpected(erase.error());
    }
    erase->bind(1, key);
    if (auto erased = erase->run(); !erased) {
        return erased;
    }
    return transaction->commit();
}

} // namespace platform::registry
