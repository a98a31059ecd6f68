/*
 * Wraps the SQLite C interface so that failures come back as false with a message kept in the
 * connection. A statement borrows its connection and reports errors through it, so it must not
 * outlive that object, and must be finalised before close() can succeed.
 */
#include "bench/SqliteDatabase.h"

namespace shv::bench {

bool SqliteDatabase::open(const std::filesystem::path& file, bool create) {
    close();
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        // SQLite usually supplies a handle even when opening fails, and the message is read from
        // it, so this has to come before close().
        fail("open " + file.string());
        close();
        return false;
    }
    return exec("PRAGMA synchronous=FULL");
}

bool SqliteDatabase::close() {
    if (db_ == nullptr) {
        return true;
    }
    const int rc = sqlite3_close(db_);
    if (rc != SQLITE_OK) {
        fail("close");
        sqlite3_close_v2(db_); // closes once the last statement is finalised
    }
    db_ = nullptr;
    return rc == SQLITE_OK;
}

bool SqliteDatabase::exec(std::string_view sql) {
    const std::string text(sql);
    char* message = nullptr;
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        error_ = text + ": " + (message != nullptr ? message : "failed");
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool SqliteDatabase::queryInteger(std::string_view sql, std::int64_t& value) {
    SqliteStatement statement(*this);
    if (!statement.prepare(sql)) {
        return false;
    }
    // A query that gives no row counts as a failure too, and `value` is left untouched.
    if (sqlite3_step(statement.get()) != SQLITE_ROW) {
        return fail(sql);
    }
    value = sqlite3_column_int64(statement.get(), 0);
    return true;
}

bool SqliteDatabase::fail(std::string_view what) {
    error_ = std::string(what) + ": " + (db_ != nullptr ? sqlite3_errmsg(db_) : "no database");
    return false;
}

bool SqliteStatement::prepare(std::string_view sql) {
    // Finalising null does nothing, so a first prepare needs no special case.
    sqlite3_finalize(statement_);
    statement_ = nullptr;
    if (sqlite3_prepare_v2(db_.handle(), sql.data(), static_cast<int>(sql.size()), &statement_,
                           nullptr) != SQLITE_OK) {
        return db_.fail(sql);
    }
    return true;
}

bool SqliteStatement::run() {
    const int rc = sqlite3_step(statement_);
    // Resetting before the result is examined leaves the statement ready for another run after a
    // failure as well.
    sqlite3_reset(statement_);
    if (rc != SQLITE_DONE) {
        return db_.fail(sqlite3_sql(statement_));
    }
    return true;
}

} // namespace shv::bench
