#pragma once

// Conversions between catalogue files and comma-delimited files in a file system held in
// memory: the storage engine and the comma-delimited driver behind one file interface, and
// helpers to write a catalogue and read every record of one back.
#include "catalogue/BookDeclaration.h"
#include "catalogue/BookRecord.h"
#include "catalogue/Decimal.h"
#include "exchange/Conversions.h"
#include "exchange/CsvDeclaration.h"
#include "exchange/CsvDriver.h"
#include "storage/check/TableChecker.h"
#include "storage/driver/StorageSession.h"
#include "storage/os/MemoryFileSystem.h"
#include "storage/tree/IntegrityChecker.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace shv::exchange::test {

using catalogue::BookRecord;
namespace error = storage::error;

constexpr storage::os::OpenMode kCatalogueMode =
    storage::os::OpenMode::of(storage::os::OpenMode::kReadWrite, storage::os::OpenMode::kDenyWrite);

// One process's files: the engine ("KEYED") and the comma-delimited driver ("BASIC").
class ConversionSession {
public:
    explicit ConversionSession(storage::os::FileSystem& fileSystem)
        : storage_(fileSystem), csv_(fileSystem) {
        storage_.files().registerDriver(kCsvDriverName, csv_);
    }
    storage::FileInterface& files() { return storage_.files(); }

private:
    storage::StorageSession storage_;
    CsvDriver csv_;
};

inline bool sameBytes(const BookRecord& a, const BookRecord& b) {
    return std::memcmp(&a, &b, sizeof(BookRecord)) == 0;
}

inline BookRecord headerRecord() {
    BookRecord MOV;
    MOV.CREATEDDATE() = 82000;
    MOV.CREATEDTIME() = 3600001;
    MOV.CHANGED = MOV.CREATED;
    return MOV;
}

inline BookRecord book(const std::string& title, const std::string& author, std::uint8_t deleted,
                       std::int32_t changedTime) {
    BookRecord MOV;
    MOV.TITLE = title;
    MOV.AUTHOR = author;
    MOV.DELETED = deleted;
    MOV.CREATEDDATE() = 82001;
    MOV.CREATEDTIME() = 100;
    MOV.CHANGEDDATE() = 82002;
    MOV.CHANGEDTIME() = changedTime;
    MOV.TITLEKEY = title + " (" + author + ")";
    MOV.AUTHORKEY = author + " (" + title + ")";
    return MOV;
}

// A catalogue whose records hold every kind of value the exchange file carries: notes with line
// breaks, quotes and commas, a full CAST, negative and fractional amounts, Windows-1252 bytes,
// leading blanks, and superseded and deleted versions beside the live ones.
inline std::vector<BookRecord> sampleBooks() {
    std::vector<BookRecord> books;
    books.push_back(headerRecord());
    BookRecord first = book("Dune", "Frank Herbert", 1, 10); // superseded by the next one
    books.push_back(first);
    BookRecord second = book("Dune", "Frank Herbert", 0, 20);
    second.CONTENTS = "First line, with a comma\r\nSecond \"quoted\" line\r\n\r\nLast, \"\"";
    second.CAST = std::string(8000, 'c');
    EXPECT_TRUE(second.BUYPRICE.set(*catalogue::Decimal::parse("-12.5")).ok());
    EXPECT_TRUE(second.VALUE.set(*catalogue::Decimal::parse("99999.99")).ok());
    second.BUYDATE = "80000";
    second.CATEGORY = "Science Fiction";
    second.LOCATION = "  Study, shelf 3";
    second.LISTBYSTARS = 255;
    books.push_back(second);
    BookRecord third = book("Caf\xE9 au lait", "\xC9mile \"Z\"", 0, 30);
    third.GRAPHICFILE = "C:\\Pictures\\caf\xE9.jpg";
    third.REVIEW = "\"\"\"";
    books.push_back(third);
    books.push_back(book("Withdrawn", "Nobody", 1, 40)); // deleted
    books.push_back(book("", "", 0, 50));                // untitled
    return books;
}

// Writes `books` as a new catalogue, header record first, each one ADDed in order.
inline void writeCatalogue(storage::os::FileSystem& fileSystem, const std::string& path,
                           const std::vector<BookRecord>& books) {
    ConversionSession session(fileSystem);
    BookRecord MOV;
    storage::DeclaredFile table;
    table.name = path;
    table.declaration = catalogue::bookEngineDeclaration();
    table.bind(catalogue::recordBytes(MOV));
    ASSERT_EQ(session.files().create(table).error, 0);
    ASSERT_EQ(session.files().open(table, kCatalogueMode).error, 0);
    for (const BookRecord& record : books) {
        MOV = record;
        ASSERT_EQ(session.files().add(table).error, 0);
    }
    ASSERT_EQ(session.files().close(table).error, 0);
}

// Every record of a catalogue in record order.
inline std::vector<BookRecord> readCatalogue(storage::os::FileSystem& fileSystem,
                                             const std::string& path) {
    ConversionSession session(fileSystem);
    BookRecord MOV;
    storage::DeclaredFile table;
    table.name = path;
    table.declaration = catalogue::bookEngineDeclaration();
    table.bind(catalogue::recordBytes(MOV));
    std::vector<BookRecord> records;
    EXPECT_EQ(session.files().open(table, kCatalogueMode).error, 0);
    EXPECT_EQ(session.files().set(table).error, 0);
    while (session.files().next(table).ok()) {
        records.push_back(MOV);
    }
    EXPECT_EQ(session.files().lastError().ERRORCODE(), error::kRecordNotAvailable);
    session.files().close(table);
    return records;
}

// The lines of a comma-delimited file, each with its CR LF (a line break inside quotes does not
// end a line).
inline std::vector<std::string> csvLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        line += text[i];
        if (text[i] == '"') {
            quoted = !quoted;
        } else if (!quoted && text[i] == '\n' && i > 0 && text[i - 1] == '\r') {
            lines.push_back(line);
            line.clear();
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

// A spreadsheet's text: a line of column names, then one line per book.
inline std::string bookLines(int books) {
    std::string text = "\"Title\",\"Bought\",\"Price\"\r\n";
    for (int n = 1; n <= books; ++n) {
        text += "\"Book " + std::to_string(n) + "\",\"\",1.50,\"\",\"\",\"Category " +
                std::to_string(n % 7) + "\",\"Author " + std::to_string(n % 13) + "\"\r\n";
    }
    return text;
}

// The physical check and the table check of the file at `path` find nothing wrong.
inline void expectSound(storage::os::FileSystem& fileSystem, const std::string& path) {
    storage::StorageSession session(fileSystem);
    storage::PhysicalFile* file = nullptr;
    const auto readOnly = storage::os::OpenMode::of(storage::os::OpenMode::kReadOnly,
                                                    storage::os::OpenMode::kDenyNone);
    ASSERT_EQ(session.registry().acquire(path, readOnly, false, file).error, 0) << path;
    const storage::CheckReport physical = storage::checkFile(*file);
    EXPECT_TRUE(physical.ok()) << (physical.ok() ? "" : physical.problems.front());
    const storage::TableCheckReport tables = storage::checkTables(*file);
    EXPECT_TRUE(tables.ok()) << (tables.ok() ? "" : tables.problems.front());
    (void)session.registry().release(file);
}

} // namespace shv::exchange::test
