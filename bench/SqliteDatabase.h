#pragma once

#include <cstdint>
#include <filesystem>
#include <sqlite3.h>
#include <string>
#include <string_view>

namespace shv::bench {

// A connection to one SQLite database file, closed when the object goes. Failures are values:
// each call returns false and error() says what failed and SQLite's own message.
class SqliteDatabase {
public:
    SqliteDatabase() = default;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;
    ~SqliteDatabase() { close(); }

    // Opens (creating it when asked) the file, with the benchmark's durability setting: the
    // default rollback journal and PRAGMA synchronous=FULL, so a COMMIT that returns is on disk.
    bool open(const std::filesystem::path& file, bool create);
    bool close();
    // Runs SQL text without results (several statements allowed).
    bool exec(std::string_view sql);
    // The single integer a query gives, such as a count.
    bool queryInteger(std::string_view sql, std::int64_t& value);

    sqlite3* handle() const { return db_; }
    const std::string& error() const { return error_; }
    // Records a failure of `what` with SQLite's message; always returns false.
    bool fail(std::string_view what);

private:
    sqlite3* db_ = nullptr;
    std::string error_;
};

// A prepared statement, finalised when the object goes.
class SqliteStatement {
public:
    explicit SqliteStatement(SqliteDatabase& db) : db_(db) {}
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement() { sqlite3_finalize(statement_); }

    bool prepare(std::string_view sql);
    // Runs a statement that gives no rows, then resets it for the next run.
    bool run();

    sqlite3_stmt* get() const { return statement_; }
    SqliteDatabase& database() const { return db_; }

private:
    SqliteDatabase& db_;
    sqlite3_stmt* statement_ = nullptr;
};

} // namespace shv::bench
