#pragma once

// Catalogue files as the window tests set them up and read them back: written and read by a
// storage session of their own, so a test can look at the file while the program holds it open.
#include "catalogue/BookRecord.h"
#include "catalogue/BuildKeys.h"
#include "catalogue/CatalogueFile.h"
#include "catalogue/SettingsSetup.h"
#include "catalogue/SettingsVariables.h"
#include "storage/driver/StorageSession.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace shv::mainwindow::test {

// A book as a save writes it: live unless `deleted`, its display texts built.
inline catalogue::BookRecord book(const std::string& title, const std::string& author = {},
                                  const std::string& category = {}, std::uint8_t deleted = 0) {
    catalogue::BookRecord MOV;
    MOV.TITLE = title;
    MOV.AUTHOR = author;
    MOV.CATEGORY = category;
    MOV.DELETED = deleted;
    MOV.CREATEDDATE() = 82001;
    MOV.CREATEDTIME() = 100;
    MOV.CHANGED = MOV.CREATED;
    catalogue::BUILDKEYS(MOV);
    return MOV;
}

// The file helpers the window fixtures share; they take them in as a base.
struct CatalogueFiles {
    // A catalogue at `path`: the header record, then `books` in record order.
    static void writeCatalogue(const std::string& path,
                               const std::vector<catalogue::BookRecord>& books) {
        storage::StorageSession session(storage::os::realFileSystem());
        catalogue::BookRecord MOV;
        storage::DeclaredFile table;
        catalogue::declareReelvarium(table, MOV, path);
        ASSERT_TRUE(catalogue::createCatalogueFile(session.files(), table, MOV).ok());
        ASSERT_EQ(session.files().open(table, catalogue::kCatalogueOpenMode).error, 0);
        for (const catalogue::BookRecord& record : books) {
            MOV = record;
            ASSERT_EQ(session.files().add(table).error, 0);
        }
        ASSERT_EQ(session.files().close(table).error, 0);
    }

    // Every record of the catalogue at `path` in record order (the header record first), read
    // by a program of its own while the one under test may hold the file open.
    static std::vector<catalogue::BookRecord> storedRecords(const std::string& path) {
        storage::StorageSession session(storage::os::realFileSystem());
        catalogue::BookRecord record;
        storage::DeclaredFile table;
        catalogue::declareReelvarium(table, record, path);
        std::vector<catalogue::BookRecord> records;
        const auto readOnly = storage::os::OpenMode::of(storage::os::OpenMode::kReadOnly,
                                                        storage::os::OpenMode::kDenyNone);
        EXPECT_EQ(session.files().open(table, readOnly).error, 0) << path;
        EXPECT_EQ(session.files().set(table).error, 0);
        while (session.files().next(table).ok()) {
            records.push_back(record);
        }
        (void)session.files().close(table);
        return records;
    }

    // The catalogue the settings file remembers.
    static std::string rememberedCatalogue() {
        catalogue::SettingsVariables variables;
        catalogue::readCatalogueFileSetting(variables);
        return variables.REELVARIUMFILE.text();
    }
};

} // namespace shv::mainwindow::test
