/*
 * Wraps the SQLite C interface so that handles are released by their owners and failures come back
 * as registry result codes. A connection is opened first, then statements are prepared against it,
 * given their parameters and stepped row by row or run to the end. A write transaction keeps only
 * a pointer to its connection, so the connection must stay in place and outlive it.
 */
#include "platform/registry/sqlite_connection.h"

#include <utility>

namespace platform::registry {
namespace {

// Long enough for another process's write to finish; a store held longer counts as refused.
constexpr int busy_timeout_ms = 5000;

} // namespace

Error store_error(int sqlite_code) {
    // The low byte holds the primary code, so extended codes reach the same cases: 517, a kind of
    // SQLITE_BUSY, masks to 5 and becomes access denied.
    switch (sqlite_code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return {result_code::access_denied};
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return {result_code::bad_database};
    default:
        return {result_code::io_failed};
    }
}

Result<Connection> Connection::open(const std::filesystem::path& file, bool writable) {
    const int flags =
        (writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY) |
        SQLITE_OPEN_FULLMUTEX;
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
    Connection connection;
    // Take ownership before looking at the result, because SQLite usually hands back a handle even
    // when opening fails, and it must still be closed.
    connection.db_.reset(raw);
    if (opened != SQLITE_OK) {
        return std::unexpected(store_error(opened));
    }
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, busy_timeout_ms);
    // Deleting a key cascades to its subkeys and values; only writers need it.
    if (writable) {
        if (auto set_up = connection.execute("PRAGMA foreign_keys = ON"); !set_up) {
            return std::unexpected(set_up.error());
        }
    }
    return connection;
}

bool Connection::read_only() const {
    return sqlite3_db_readonly(db_.get(), "main") == 1;
}

Result<void> Connection::execute(const char* sql) const {
    const int result = sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr);
    if (result != SQLITE_OK) {
        return std::unexpected(store_error(result));
    }
    return {};
}

Result<Statement> Statement::prepare(const Connection& connection, std::string_view sql) {
    sqlite3_stmt* raw = nullptr;
    const int result = sqlite3_prepare_v2(connection.get(), sql.data(),
                                          static_cast<int>(sql.size()), &raw, nullptr);
    Statement statement;
    statement.statement_.reset(raw);
    if (result != SQLITE_OK) {
        return std::unexpected(store_error(result));
    }
    return statement;
}

Statement& Statement::bind(int index, std::int64_t number) {
    sqlite3_bind_int64(statement_.get(), index, number);
    return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's text may go
    // away before the statement is stepped.
    sqlite3_bind_text64(statement_.get(), index, text.data(), text.size(), SQLITE_TRANSIENT,
                        SQLITE_UTF8);
    return *this;
}

Statement& Statement::bind(int index, std::span<const std::uint8_t> blob) {
    // A null pointer would bind NULL rather than an empty blob.
    static const std::uint8_t nothing = 0;
    sqlite3_bind_blob64(statement_.get(), index, blob.empty() ? &nothing : blob.data(), blob.size(),
                        SQLITE_TRANSIENT);
    return *this;
}

Result<bool> Statement::step() {
    const int result = sqlite3_step(statement_.get());
    if (result == SQLITE_ROW) {
        return true;
    }
    if (result == SQLITE_DONE) {
        return false;
    }
    return std::unexpected(store_error(result));
}

Result<void> Statement::run() {
    for (;;) {
        auto row = step();
        if (!row) {
            return std::unexpected(row.error());
        }
        if (!*row) {
            return {};
        }
    }
}

bool Statement::is_null(int column) const {
    return sqlite3_column_type(statement_.get(), column) == SQLITE_NULL;
}

std::int64_t Statement::integer(int column) const {
    return sqlite3_column_int64(statement_.get(), column);
}

std::string Statement::text(int column) const {
    const auto* bytes = sqlite3_column_text(statement_.get(), column);
    // Ask for the size after the text, since fetching the text may convert the column to UTF-8 and
    // change its length. The explicit size also keeps embedded zero bytes.
    const int size = sqlite3_column_bytes(statement_.get(), column);
    return bytes != nullptr ? std::string(reinterpret_cast<const char*>(bytes), size) : "";
}

// The span points into memory that SQLite owns and ends with the next step or with the statement,
// so copy the bytes to keep them. NULL and an empty blob both give an empty span; is_null tells
// them apart.
std::span<const std::uint8_t> Statement::blob(int column) const {
    const auto* bytes =
        static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_.get(), column));
    const int size = sqlite3_column_bytes(statement_.get(), column);
    return bytes != nullptr ? std::span(bytes, static_cast<std::size_t>(size))
                            : std::span<const std::uint8_t>();
}

Result<WriteTransaction> WriteTransaction::begin(const Connection& connection) {
    if (auto begun = connection.execute("BEGIN IMMEDIATE"); !begun) {
        return std::unexpected(begun.error());
    }
    return WriteTransaction(connection);
}

// Emptying the source leaves one owner; otherwise the moved-from object's destructor would roll
// back the transaction while begin is returning it.
WriteTransaction::WriteTransaction(WriteTransaction&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr)) {}

WriteTransaction::~WriteTransaction() {
    // Autocommit is off only while a transaction is open. SQLite can roll back by itself after
    // some errors, and then nothing is left to undo.
    if (connection_ != nullptr && sqlite3_get_autocommit(connection_->get()) == 0) {
        sqlite3_exec(connection_->get(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

Result<void> WriteTransaction::commit() {
    auto committed = connection_->execute("COMMIT");
    // Let go of the connection only on success, so that a COMMIT refused as busy is still rolled
    // back by the destructor.
    if (committed) {
        connection_ = nullptr;
    }
    return committed;
}

} // namespace platform::registry
