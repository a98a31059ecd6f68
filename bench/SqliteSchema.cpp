/*
 * Generates the SQL for the book table, its indexes and its insert from the catalogue's column and
 * key descriptions. The order of bookColumns() fixes the table's columns, the select list and the
 * insert parameters alike, so a position means the same column in each. An index combines a key's
 * order terms with, for optional keys, the entry condition that makes it partial.
 */
#include "bench/SqliteSchema.h"

#include "bench/BookColumns.h"
#include "catalogue/BookTable.h"

namespace shv::bench {

namespace {

const Column& componentColumn(std::uint16_t fieldNumber) {
    return bookColumns()[columnOfField(fieldNumber)];
}

} // namespace

std::string quotedName(std::string_view name) {
    // Quotes inside the name are not doubled, so a name must not contain one.
    return '"' + std::string(name) + '"';
}

std::string columnList() {
    std::string text;
    for (const Column& column : bookColumns()) {
        if (!text.empty()) {
            text += ", ";
        }
        text += quotedName(column.name);
    }
    return text;
}

std::string createTableSql() {
    std::string sql = "CREATE TABLE " + std::string(kSqliteTable) + " (";
    bool first = true;
    for (const Column& column : bookColumns()) {
        if (!first) {
            sql += ", ";
        }
        first = false;
        sql += quotedName(column.name);
        // Blank is stored as '' and zero as 0, not NULL, which keeps the <> tests in
        // entryCondition() plainly true or false.
        sql += column.kind == ColumnKind::Text ? " TEXT NOT NULL" : " INTEGER NOT NULL";
    }
    sql += ")";
    return sql;
}

std::string orderTerms(const catalogue::KeyInfo& key) {
    std::string text;
    for (std::size_t i = 0; i < key.componentCount; ++i) {
        const Column& column = componentColumn(key.components[i]);
        if (i > 0) {
            text += ", ";
        }
        text += quotedName(column.name);
        if (column.kind == ColumnKind::Text && (key.attributes & catalogue::keyattr::kNoCase)) {
            text += " COLLATE NOCASE";
        }
    }
    return text;
}

std::string entryCondition(const catalogue::KeyInfo& key) {
    if ((key.attributes & catalogue::keyattr::kOptional) == 0) {
        return {};
    }
    std::string text = "(";
    for (std::size_t i = 0; i < key.componentCount; ++i) {
        const Column& column = componentColumn(key.components[i]);
        // One filled component is enough for an entry, hence OR; a text and a number column A and
        // B give ("A" <> '' OR "B" <> 0).
        if (i > 0) {
            text += " OR ";
        }
        text += quotedName(column.name);
        text += column.kind == ColumnKind::Text ? " <> ''" : " <> 0";
    }
    text += ")";
    return text;
}

std::vector<SqliteIndex> createIndexSql() {
    std::vector<SqliteIndex> indexes;
    for (const catalogue::KeyInfo& key : catalogue::kBookKeys) {
        if (key.componentCount == 0) {
            continue; // nothing to index (see the header)
        }
        std::string sql = "CREATE INDEX " + std::string(key.name) + " ON " +
                          std::string(kSqliteTable) + " (" + orderTerms(key) + ")";
        // SQLite uses a partial index only when a query's own WHERE implies this condition, so
        // such queries have to repeat it.
        const std::string condition = entryCondition(key);
        if (!condition.empty()) {
            sql += " WHERE " + condition;
        }
        indexes.push_back({key.name, std::move(sql)});
    }
    return indexes;
}

std::string insertSql() {
    std::string sql = "INSERT INTO " + std::string(kSqliteTable) + " VALUES (";
    // SQLite numbers parameters from 1. The insert names no columns, so kColumnCount must equal
    // the number of columns created.
    for (std::size_t i = 1; i <= kColumnCount; ++i) {
        sql += (i > 1 ? ", ?" : "?") + std::to_string(i);
    }
    sql += ")";
    return sql;
}

// MOV:TITLEKEYKEY is the ninth key of the book table.
static_assert(catalogue::kBookKeys[8].name == kTitleKeyIndex);
const catalogue::KeyInfo& titleKey() {
    return catalogue::kBookKeys[8];
}

} // namespace shv::bench
