#pragma once

#include "platform/registry/result_code.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <sqlite3.h>
#include <string>
#include <string_view>

namespace platform::registry {

/// The registry result for a failed SQLite call: a busy, locked, read-only or unopenable store
/// refuses access, a damaged one is a bad database, anything else an I/O failure.
Error store_error(int sqlite_code);

/// An open SQLite database; closes it when it ends.
class Connection {
public:
    /// Opens an existing file read-only, or read-write creating it when missing.
    static Result<Connection> open(const std::filesystem::path& file, bool writable);

    sqlite3* get() const { return db_.get(); }
    /// True when SQLite opened the file read-only although writing was asked for.
    bool read_only() const;
    /// Runs statements that take no parameters.
    Result<void> execute(const char* sql) const;

private:
    struct Close {
        void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
    };
    std::unique_ptr<sqlite3, Close> db_;
};

/// A prepared statement with its parameters bound by position (from 1); finalised when it ends.
class Statement {
public:
    static Result<Statement> prepare(const Connection& connection, std::string_view sql);

    Statement& bind(int index, std::int64_t number);
    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, std::span<const std::uint8_t> blob);

    /// Steps once: true with a row, false when done.
    Result<bool> step();
    /// Steps until done.
    Result<void> run();

    bool is_null(int column) const;
    std::int64_t integer(int column) const;
    std::string text(int column) const;
    std::span<const std::uint8_t> blob(int column) const;

private:
    struct Finalize {
        void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
    };
    std::unique_ptr<sqlite3_stmt, Finalize> statement_;
};

/// A write transaction that takes the write lock at once, so two writers wait for each other
/// instead of failing on a lock upgrade; rolled back unless committed.
class WriteTransaction {
public:
    static Result<WriteTransaction> begin(const Connection& connection);
    WriteTransaction(WriteTransaction&& other) noexcept;
    WriteTransaction& operator=(WriteTransaction&&) = delete;
    ~WriteTransaction();

    Result<void> commit();

private:
    explicit WriteTransaction(const Connection& connection) : connection_(&connection) {}
    const Connection* connection_;
};

} // namespace platform::registry
