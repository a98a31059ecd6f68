/*
 * Gives tests a comma-delimited file to work on without the interface in front of it. A test calls
 * declare for a closed CsvFile, fills the shared record with setMixed, and compares the stored
 * text through contents; putFile goes the other way and plants text for the file to read. The file
 * and these helpers meet in one file system in memory and one record.
 */
#pragma once

#include "CsvTestSupport.h"
#include "exchange/CsvFile.h"
#include "storage/os/MemoryFileSystem.h"
#include "storage/table/PackedDecimal.h"
#include "storage/table/RowFields.h"

#include <gtest/gtest.h>
#include <memory>

namespace shv::exchange::test {

using storage::os::OpenMode;
namespace error = storage::error;

constexpr OpenMode kReadWriteDenyWrite = OpenMode{0x22}; // what the conversions use
constexpr OpenMode kReadWriteDenyNone = OpenMode{0x42};  // shared
constexpr OpenMode kReadOnlyDenyNone = OpenMode{0x40};

// Comma-delimited files in a file system held in memory, declared with the mixed record.
class CsvFileFixture : public ::testing::Test {
protected:
    static constexpr const char* kPath = "/data/list.csv";

    CsvFileFixture() { fileSystem.makeDirectory("/data"); }

    // Without a buffer of its own, each file declared uses the fixture's record. The bytes are
    // sized before CsvFile receives them, but resize does not clear what they already held.
    std::unique_ptr<CsvFile> declare(std::string optionText = {},
                                     storage::TableDeclaration declaration = mixedTable(),
                                     std::vector<std::uint8_t>* buffer = nullptr) {
        CsvDeclaration declared{std::move(declaration), std::move(optionText)};
        auto& bytes = buffer ? *buffer : record;
        bytes.resize(declared.table.recordLength);
        auto file = std::make_unique<CsvFile>(declared, bytes, fileSystem);
        // The name carries three trailing blanks while the helpers use kPath bare, so both reach
        // the same file only if the blanks are dropped.
        file->setName(std::string(kPath) + "   ");
        return file;
    }

    void putFile(std::string_view text, const char* path = kPath) {
        ASSERT_EQ(fileSystem.setFile(path, bytesOf(text)), 0);
    }
    std::string contents(const char* path = kPath) {
        const auto bytes = fileSystem.contents(path);
        return bytes ? textOf(*bytes) : "<missing>";
    }

    // The fields lie end to end at 0, 10, 14, 18 and 19, 24 bytes in all. Seven digits fill the 4
    // packed bytes, with one half-byte left for the sign.
    void setMixed(std::string_view text, std::int32_t count,
                  std::string_view priceDigits = "0000000", std::uint8_t flag = 0,
                  std::string_view note = "") {
        storage::writeString(record, 0, 10, text);
        storage::writeLong(record, 10, count);
        storage::packDecimal(std::span(record).subspan(14, 4), false, priceDigits);
        storage::writeByte(record, 18, flag);
        storage::writeString(record, 19, 5, note);
    }
    std::string text() const { return slice(record, 0, 10); }
    std::int32_t count() const { return *storage::readLong(record, 10); }

    storage::os::MemoryFileSystem fileSystem;
    std::vector<std::uint8_t> record;
};

} // namespace shv::exchange::test
