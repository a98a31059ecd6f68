#pragma once

#include "catalogue/FieldTable.h"

#include <string>
#include <string_view>
#include <vector>

namespace shv::bench {

// The book table as SQLite holds it, built once from the catalogue's field and key tables
// (never per row). One column per field of the record except the two GROUP fields (see
// BookColumns.h): STRING fields are TEXT without trailing blanks, BYTE and LONG fields
// INTEGER, DECIMAL(7,2) amounts INTEGER hundredths. The row id is SQLite's own rowid.
//
// Each key with components becomes one index on its components in order. A key that ignores
// case compares its text components with COLLATE NOCASE (both fold only A to Z, the default
// collation's folding). An optional key, which has no entry for a row whose components are all
// blank or zero, becomes a partial index on the rows where some component is not. The two keys
// without components (MOV:STARSKEY, MOV:STARSKEYKEY, run-time indexes given their components
// only when built) have nothing to index, and SQLite cannot index zero columns: they are
// left out, so SQLite keeps 22 indexes.
constexpr std::string_view kSqliteTable = "REELVARIUM";
constexpr std::string_view kTitleKeyIndex = "TITLEKEYKEY";

struct SqliteIndex {
    std::string_view keyName;
    std::string createSql;
};

std::string createTableSql();
std::vector<SqliteIndex> createIndexSql();
// "INSERT INTO REELVARIUM VALUES (?1, ..., ?35)", parameters in column order.
std::string insertSql();
// A column name as an SQL identifier: quoted, since some field names are SQL words (CAST).
std::string quotedName(std::string_view name);
// Every column in column order, for SELECT lists.
std::string columnList();

// For an optional key: the condition under which a row has an entry, "(TITLE <> '' OR ...)";
// empty for a key that gives every row an entry.
std::string entryCondition(const catalogue::KeyInfo& key);
// The key's components as an ORDER BY / index column list ("TITLE COLLATE NOCASE, ...").
std::string orderTerms(const catalogue::KeyInfo& key);
const catalogue::KeyInfo& titleKey();

} // namespace shv::bench
