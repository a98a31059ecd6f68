#pragma once

// A catalogue file in a file system held in memory: the storage engine over it, the book table
// declared as the window declares it, and helpers to write records and read them back.
#include "catalogue/BookRecord.h"
#include "catalogue/BuildKeys.h"
#include "catalogue/CatalogueFile.h"
#include "storage/driver/StorageSession.h"
#include "storage/os/MemoryFileSystem.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace shv::catalogue::test {

constexpr LocalStamp kHeaderStamp{82000, 3600001};

// A book as a save writes it: title, author, category, derived texts, live unless `deleted`.
inline BookRecord book(const std::string& title, const std::string& author = {},
                       const std::string& category = {}, std::uint8_t deleted = 0) {
    BookRecord MOV;
    MOV.TITLE = title;
    MOV.AUTHOR = author;
    MOV.CATEGORY = category;
    MOV.DELETED = deleted;
    MOV.CREATEDDATE() = 82001;
    MOV.CREATEDTIME() = 100;
    MOV.CHANGED = MOV.CREATED;
    BUILDKEYS(MOV);
    return MOV;
}

class CatalogueFixture : public ::testing::Test {
protected:
    CatalogueFixture() { fileSystem.makeDirectory("/books"); }
    ~CatalogueFixture() override {
        if (REELVARIUM.state.has(storage::statebit::kOpen)) {
            files().close(REELVARIUM);
        }
    }

    storage::FileInterface& files() { return session.files(); }

    // Declares the table on `path` (closed).
    void declare(const std::string& path = kPath) { declareReelvarium(REELVARIUM, MOV, path); }

    // A new catalogue at `path`: the header record, then `books` in record order.
    void writeCatalogue(const std::vector<BookRecord>& books, const std::string& path = kPath) {
        declare(path);
        ASSERT_TRUE(createCatalogueFile(files(), REELVARIUM, MOV, kHeaderStamp).ok());
        ASSERT_EQ(files().open(REELVARIUM, kCatalogueOpenMode).error, 0);
        for (const BookRecord& record : books) {
            MOV = record;
            ASSERT_EQ(files().add(REELVARIUM).error, 0);
        }
        ASSERT_EQ(files().close(REELVARIUM).error, 0);
    }

    // Every record of the file in record order, read through a session of its own.
    std::vector<BookRecord> storedRecords(const std::string& path = kPath) {
        storage::StorageSession other(fileSystem);
        BookRecord record;
        storage::DeclaredFile table;
        declareReelvarium(table, record, path);
        std::vector<BookRecord> records;
        EXPECT_EQ(other.files()
                      .open(table, storage::os::OpenMode::of(storage::os::OpenMode::kReadOnly,
                                                             storage::os::OpenMode::kDenyNone))
                      .error,
                  0);
        EXPECT_EQ(other.files().set(table).error, 0);
        while (other.files().next(table).ok()) {
            records.push_back(record);
        }
        other.files().close(table);
        return records;
    }

    static constexpr const char* kPath = "/books/Home.shv";
    storage::os::MemoryFileSystem fileSystem;
    storage::StorageSession session{fileSystem};
    BookRecord MOV;
    storage::DeclaredFile REELVARIUM;
};

} // namespace shv::catalogue::test
