/*
 * Runs the six benchmark workloads against one SQLite file and reports each as a WorkloadResult
 * holding a row count, a digest or an error. The import creates the file, and the other five open
 * it through openExisting and depend on the row ids the import gave. Work to be measured sits in
 * Timed blocks, while preparing queries and counting rows stay outside them. Rows go in through
 * bindColumns and come out through hashRow, which both follow the order of bookColumns. Each
 * function declares its database before its statements, so the statements are destroyed first.
 */
#include "bench/SqliteWorkloads.h"

#include "bench/ImportBatches.h"
#include "bench/SqliteDatabase.h"
#include "bench/SqliteSchema.h"
#include "bench/SyncCountingVfs.h"
#include "catalogue/BookTable.h"
#include "storage/table/AsciiCase.h"

#include <string>
#include <vector>

namespace shv::bench {

namespace {

// Passes on the error text held by the database object. The timed reading loops step SQLite
// directly, so they record a failed step with db.fail before calling this.
WorkloadResult failed(const SqliteDatabase& db) {
    return WorkloadResult::failure(db.error());
}

// Fills the insert's parameters from one row, which needs a value for each entry of bookColumns in
// the same order. The statement is only bound here; the caller runs it.
bool bindColumns(SqliteStatement& statement, const ColumnValues& values) {
    const auto& columns = bookColumns();
    sqlite3_stmt* stmt = statement.get();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // SQLite numbers parameters from 1, so column 0 goes to parameter 1.
        const int parameter = static_cast<int>(i) + 1;
        int rc = SQLITE_OK;
        if (columns[i].kind == ColumnKind::Text) {
            // A blank field is the empty text, never NULL (a null pointer would bind NULL).
            const char* text = values[i].text.empty() ? "" : values[i].text.data();
            // SQLITE_STATIC makes SQLite keep the pointer without copying the text, so the row
            // must stay alive and unchanged until the insert has run. Both callers run it straight
            // after binding.
            rc = sqlite3_bind_text(stmt, parameter, text, static_cast<int>(values[i].text.size()),
                                   SQLITE_STATIC);
        } else {
            rc = sqlite3_bind_int64(stmt, parameter, values[i].number);
        }
        if (rc != SQLITE_OK) {
            return statement.database().fail("bind");
        }
    }
    return true;
}

// The view points into SQLite's own memory and is valid only until the statement is stepped, reset
// or finalised. A NULL column gives an empty view.
std::string_view columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    // The size is asked for after the text, because fetching the text may convert the value and
    // change its length.
    const int bytes = sqlite3_column_bytes(stmt, column);
    return text == nullptr ? std::string_view()
                           : std::string_view(text, static_cast<std::size_t>(bytes));
}

// The fingerprint of the current result row, whose columns are the book columns in order.
std::uint64_t hashRow(sqlite3_stmt* stmt) {
    const auto& columns = bookColumns();
    RowHash hash;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int column = static_cast<int>(i);
        if (columns[i].kind == ColumnKind::Text) {
            hash.text(columnText(stmt, column));
        } else {
            hash.number(sqlite3_column_int64(stmt, column));
        }
    }
    return hash.value();
}

bool openExisting(SqliteDatabase& db, const WorkloadInput& input) {
    return db.open(input.folder / kSqliteFile, false);
}

// Counts every row of the table, versions marked deleted included, and sets rows only on success.
bool countRows(SqliteDatabase& db, std::uint64_t& rows) {
    std::int64_t count = 0;
    if (!db.queryInteger("SELECT count(*) FROM " + std::string(kSqliteTable), count)) {
        return false;
    }
    rows = static_cast<std::uint64_t>(count);
    return true;
}

} // namespace

// Puts all rows into a single transaction, then builds the indexes after the commit, so the
// inserts do not have to maintain them.
WorkloadResult sqliteImport(const WorkloadInput& input, Stopwatch& watch) {
    SqliteDatabase db;
    SqliteStatement insert(db);
    SqliteStatement begin(db);
    SqliteStatement commit(db);
    {
        Timed timed(watch);
        if (!db.open(input.folder / kSqliteFile, true) || !db.exec(createTableSql()) ||
            !insert.prepare(insertSql()) || !begin.prepare("BEGIN") || !commit.prepare("COMMIT") ||
            !begin.run()) {
            return failed(db);
        }
    }
    ImportBatches batches(input.plan.generator(), input.plan.books());
    // The next batch is generated in the loop condition, before the timer of the loop body starts.
    while (batches.next()) {
        Timed timed(watch);
        for (const ColumnValues& row : batches.columns()) {
            if (!bindColumns(insert, row) || !insert.run()) {
                return failed(db);
            }
        }
    }
    // The loop also ends when a batch fails, so this is checked before the commit. Returning here
    // leaves the transaction uncommitted.
    if (batches.failed()) {
        return WorkloadResult::failure("a generated book could not be turned into columns");
    }
    {
        Timed timed(watch);
        // The commit is inside the timed block, so the flushes it asks for are part of the
        // import's time.
        if (!commit.run()) {
            return failed(db);
        }
        for (const SqliteIndex& index : createIndexSql()) {
            if (!db.exec(index.createSql)) {
                return failed(db);
            }
        }
    }
    WorkloadResult result;
    // For 100 books the last row id must be 101: the header has row 1 and book 0 has row 2.
    // sqliteSave computes its first row ids from this layout and would mark the wrong versions if
    // it shifted.
    if (sqlite3_last_insert_rowid(db.handle()) !=
        static_cast<std::int64_t>(input.plan.expected().importedRows)) {
        return WorkloadResult::failure("the imported rows did not get row ids 1 to N + 1");
    }
    if (!countRows(db, result.rows)) {
        return failed(db);
    }
    return result;
}

// Makes each save a transaction of its own: mark the live row deleted, insert the edited version,
// commit. The old versions stay in the table, so the final count grows by one for each save.
WorkloadResult sqliteSave(const WorkloadInput& input, Stopwatch& watch) {
    SqliteDatabase db;
    SqliteStatement begin(db);
    SqliteStatement commit(db);
    SqliteStatement markDeleted(db);
    SqliteStatement insert(db);
    if (!openExisting(db, input) || !begin.prepare("BEGIN") || !commit.prepare("COMMIT") ||
        !markDeleted.prepare("UPDATE " + std::string(kSqliteTable) +
                             " SET \"DELETED\" = 1 WHERE rowid = ?1") ||
        !insert.prepare(insertSql())) {
        return failed(db);
    }
    // The row of each book's displayed (live) version; book i was imported as row i + 2.
    std::vector<std::int64_t> liveRow(input.plan.books());
    for (std::size_t book = 0; book < liveRow.size(); ++book) {
        liveRow[book] = static_cast<std::int64_t>(book) + 2;
    }
    {
        Timed timed(watch);
        for (const PlannedSave& save : input.plan.saves()) {
            if (!begin.run()) {
                return failed(db);
            }
            if (sqlite3_bind_int64(markDeleted.get(), 1, liveRow[save.book]) != SQLITE_OK ||
                !markDeleted.run()) {
                return failed(db);
            }
            // An UPDATE that matches no row still succeeds in SQLite, so only the change count
            // shows that the row id was wrong.
            if (sqlite3_changes(db.handle()) != 1) {
                return WorkloadResult::failure("the displayed version's row is missing");
            }
            if (!bindColumns(insert, save.columns) || !insert.run()) {
                return failed(db);
            }
            // A later save of the same book must mark this new version. With 100 books, the first
            // save of book 4 marks row 6 and adds row 102 if it is the first save of all; the next
            // save of book 4 then marks row 102.
            liveRow[save.book] = sqlite3_last_insert_rowid(db.handle());
            if (!commit.run()) {
                return failed(db);
            }
        }
    }
    WorkloadResult result;
    if (!countRows(db, result.rows)) {
        return failed(db);
    }
    return result;
}

// Reads the whole table in row id order, deleted versions included, and hashes every column so
// that each field is really fetched.
WorkloadResult sqliteLoad(const WorkloadInput& input, Stopwatch& watch) {
    SqliteDatabase db;
    SqliteStatement select(db);
    if (!openExisting(db, input) ||
        !select.prepare("SELECT " + columnList() + " FROM " + std::string(kSqliteTable) +
                        " ORDER BY rowid")) {
        return failed(db);
    }
    RowSetDigest digest;
    {
        Timed timed(watch);
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
            digest.add(hashRow(select.get()));
        }
        // The loop stops on any code other than a row, so a read error has to be told apart from
        // the normal end.
        if (rc != SQLITE_DONE) {
            db.fail("load");
            return failed(db);
        }
    }
    return WorkloadResult::of(digest);
}

// Walks the live books through the title index and checks their order on the way. INDEXED BY makes
// the prepare fail when SQLite cannot use that index, instead of letting it choose another plan.
WorkloadResult sqliteKeywalk(const WorkloadInput& input, Stopwatch& watch) {
    const catalogue::KeyInfo& key = titleKey();
    const std::string query = "SELECT " + columnList() + " FROM " + std::string(kSqliteTable) +
                              " INDEXED BY " + std::string(kTitleKeyIndex) + " WHERE " +
                              entryCondition(key) + " AND \"DELETED\" = 0 ORDER BY " +
                              orderTerms(key);
    SqliteDatabase db;
    SqliteStatement plan(db);
    SqliteStatement select(db);
    if (!openExisting(db, input) || !plan.prepare("EXPLAIN QUERY PLAN " + query) ||
        !select.prepare(query)) {
        return failed(db);
    }
    // The walk must follow the index, not sort the rows afterwards.
    while (sqlite3_step(plan.get()) == SQLITE_ROW) {
        // Column 3 of EXPLAIN QUERY PLAN is its description text, which names a temporary B-tree
        // when SQLite has to sort.
        if (columnText(plan.get(), 3).find("TEMP B-TREE") != std::string_view::npos) {
            return WorkloadResult::failure("SQLite sorts instead of walking the index");
        }
    }
    const std::size_t titleColumn = columnOfField(catalogue::bookfield::TITLE);
    const std::size_t categoryColumn = columnOfField(catalogue::bookfield::CATEGORY);
    const std::size_t authorColumn = columnOfField(catalogue::bookfield::AUTHOR);
    RowSetDigest digest;
    {
        Timed timed(watch);
        // These are copies, because the views of one row do not survive the step to the next.
        std::string previous[3];
        int rc = SQLITE_ROW;
        sqlite3_stmt* stmt = select.get();
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            digest.add(hashRow(stmt));
            // Each book must come at or after the one before in title key order.
            const std::string_view current[3] = {columnText(stmt, static_cast<int>(titleColumn)),
                                                 columnText(stmt, static_cast<int>(categoryColumn)),
                                                 columnText(stmt, static_cast<int>(authorColumn))};
            int order = 0;
            // The first differing field decides. "alien" after "Alien" counts as equal, so the
            // category is compared next, then the author.
            for (int i = 0; i < 3 && order == 0; ++i) {
                order = storage::compareIgnoringAsciiCase(current[i], previous[i]);
            }
            // The current row is already in the digest, so the count is 1 at the first book, which
            // has no predecessor to be compared with. Equal keys are accepted.
            if (order < 0 && digest.rows > 1) {
                return WorkloadResult::failure("book " + std::to_string(digest.rows) +
                                               " is out of title key order");
            }
            for (int i = 0; i < 3; ++i) {
                previous[i].assign(current[i]);
            }
        }
        if (rc != SQLITE_DONE) {
            db.fail("keywalk");
            return failed(db);
        }
    }
    return WorkloadResult::of(digest);
}

WorkloadResult sqliteFind(const WorkloadInput& input, Stopwatch& watch) {
    std::string query =
        "SELECT \"TITLEKEY\" FROM " + std::string(kSqliteTable) + " WHERE \"DELETED\" = 0 AND (";
    // Adds one instr test for each text column, joined with OR and all sharing parameter 1. Text
    // columns A and B give instr(A, ?1) > 0 OR instr(B, ?1) > 0, and a book matching in both is
    // still one hit. The surrounding brackets keep the DELETED condition applied to every
    // alternative, since AND binds tighter than OR.
    bool first = true;
    for (const Column& column : bookColumns()) {
        if (column.kind != ColumnKind::Text) {
            continue;
        }
        query += first ? "" : " OR ";
        query += "instr(" + quotedName(column.name) + ", ?1) > 0";
        first = false;
    }
    query += ")";
    SqliteDatabase db;
    SqliteStatement select(db);
    const std::string_view needle = BookGenerator::kFindNeedle;
    if (!openExisting(db, input) || !select.prepare(query) ||
        sqlite3_bind_text(select.get(), 1, needle.data(), static_cast<int>(needle.size()),
                          SQLITE_STATIC) != SQLITE_OK) {
        return failed(db);
    }
    RowSetDigest digest;
    {
        Timed timed(watch);
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
            // A hit is identified by its title key text alone, not by the whole row.
            RowHash hash;
            hash.text(columnText(select.get(), 0));
            digest.add(hash.value());
        }
        if (rc != SQLITE_DONE) {
            db.fail("find");
            return failed(db);
        }
    }
    return WorkloadResult::of(digest);
}

WorkloadResult sqliteBuild(const WorkloadInput& input, Stopwatch& watch) {
    SqliteDatabase db;
    if (!openExisting(db, input)) {
        return failed(db);
    }
    {
        Timed timed(watch);
        // Given a table name, REINDEX rebuilds all indexes of that table.
        if (!db.exec("REINDEX " + std::string(kSqliteTable))) {
            return failed(db);
        }
    }
    SqliteStatement check(db);
    if (!check.prepare("PRAGMA quick_check")) {
        return failed(db);
    }
    if (sqlite3_step(check.get()) != SQLITE_ROW || columnText(check.get(), 0) != "ok") {
        return WorkloadResult::failure("the rebuilt database fails its quick check");
    }
    // Counting through the title index gives the number of its entries. Unlike the key walk there
    // is no DELETED condition, so entries of deleted versions count too.
    std::int64_t entries = 0;
    if (!db.queryInteger("SELECT count(*) FROM " + std::string(kSqliteTable) + " INDEXED BY " +
                             std::string(kTitleKeyIndex) + " WHERE " + entryCondition(titleKey()),
                         entries)) {
        return failed(db);
    }
    WorkloadResult result;
    result.rows = static_cast<std::uint64_t>(entries);
    return result;
}

const StoreSide& sqliteSide() {
    // The functions must stand in the order of WorkloadId, because StoreSide::workload uses the
    // enum value as the index.
    static const StoreSide side{
        "sqlite",
        {sqliteImport, sqliteSave, sqliteLoad, sqliteKeywalk, sqliteFind, sqliteBuild},
        sqliteFlushesSoFar};
    return side;
}

} // namespace shv::bench
