#pragma once

#include "HandFile.h"
#include "HandTables.h"
#include "storage/check/TableChecker.h"
#include "storage/driver/StorageSession.h"
#include "storage/os/MemoryFileSystem.h"
#include "storage/tree/IntegrityChecker.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace shv::storage::interop {

constexpr os::OpenMode kReadWrite =
    os::OpenMode::of(os::OpenMode::kReadWrite, os::OpenMode::kDenyWrite);
constexpr os::OpenMode kReadOnly =
    os::OpenMode::of(os::OpenMode::kReadOnly, os::OpenMode::kDenyNone);

// A declared table with its own record buffer.
struct OpenTable {
    DeclaredFile file;
    Bytes buffer;

    OpenTable(std::string name, TableDeclaration declaration) {
        file.name = std::move(name);
        file.declaration = std::move(declaration);
        buffer.assign(file.declaration.recordLength, 0);
        file.bind(buffer);
    }
};

// Record ids of a table's rows in the order a key must give them.
using RowOrder =
    std::function<bool(const Bytes& a, std::uint32_t idA, const Bytes& b, std::uint32_t idB)>;
using RowFilter = std::function<bool(const Bytes& row)>;

// Hand-written files put into a file system held in memory, opened through the file interface
// as a program opens them, checked by both checkers.
class InteropTest : public ::testing::Test {
protected:
    os::MemoryFileSystem fs;
    std::unique_ptr<StorageSession> session = std::make_unique<StorageSession>(fs);

    FileInterface& files() { return session->files(); }
    void restartSession() { session = std::make_unique<StorageSession>(fs); }
    void putFile(const std::string& path, const Bytes& bytes) {
        ASSERT_EQ(fs.setFile(path, bytes), 0);
    }

    // The problems both checkers find in the committed file, one a line (empty: sound).
    std::string problems(const std::string& path) {
        PhysicalFile* physical = nullptr;
        const Status acquired = session->registry().acquire(path, kReadOnly, false, physical);
        if (!acquired)
            return "cannot open: error " + std::to_string(acquired.error);
        std::string text;
        const CheckReport report = checkFile(*physical);
        for (const std::string& p : report.problems)
            text += p + "\n";
        const TableCheckReport tables = checkTables(*physical);
        for (const std::string& p : tables.problems)
            text += p + "\n";
        (void)session->registry().release(physical);
        return text;
    }

    // Every row in file order (SET + NEXT) and by record id (GET) is the expected row, and
    // RECORDS counts them.
    void expectRows(OpenTable& t, const HandTable& expected) {
        std::uint32_t count = 0;
        ASSERT_EQ(files().records(t.file, -1, count).error, 0);
        EXPECT_EQ(count, expected.rows.size());
        ASSERT_EQ(files().set(t.file).error, 0);
        auto want = expected.rows.begin();
        while (files().next(t.file).ok()) {
            ASSERT_NE(want, expected.rows.end()) << "more rows than written";
            std::uint32_t id = 0;
            ASSERT_EQ(files().pointer(t.file, -1, id).error, 0);
            EXPECT_EQ(id, want->first);
            EXPECT_EQ(t.buffer, want->second) << "row " << id;
            ++want;
        }
        EXPECT_EQ(files().lastError().ERRORCODE(), error::kRecordNotAvailable);
        EXPECT_EQ(want, expected.rows.end()) << "fewer rows than written";
        for (const auto& [id, row] : expected.rows) {
            std::fill(t.buffer.begin(), t.buffer.end(), std::uint8_t{0});
            ASSERT_EQ(files().get(t.file, id).error, 0) << "GET " << id;
            EXPECT_EQ(t.buffer, row) << "GET " << id;
        }
    }

    // SET of the key and NEXT give the rows that pass `filter` in the order `less` says, and
    // RECORDS of the key counts them.
    void expectKeyOrder(OpenTable& t, int key, const HandTable& expected, const RowOrder& less,
                        const RowFilter& filter = {}) {
        std::vector<std::uint32_t> ids;
        for (const auto& [id, row] : expected.rows)
            if (!filter || filter(row))
                ids.push_back(id);
        std::stable_sort(ids.begin(), ids.end(), [&](std::uint32_t a, std::uint32_t b) {
            return less(expected.rows.at(a), a, expected.rows.at(b), b);
        });
        std::uint32_t count = 0;
        ASSERT_EQ(files().records(t.file, key, count).error, 0);
        EXPECT_EQ(count, ids.size()) << "key " << key;
        ASSERT_EQ(files().set(t.file, {SetRequest::Form::KeyOrder, key}).error, 0);
        std::vector<std::uint32_t> walked;
        while (files().next(t.file).ok()) {
            std::uint32_t id = 0;
            ASSERT_EQ(files().pointer(t.file, -1, id).error, 0);
            walked.push_back(id);
            EXPECT_EQ(t.buffer, expected.rows.at(id));
        }
        EXPECT_EQ(walked, ids) << "key " << key;
    }
};

// A written page's stored and expanded sizes and units, read back from its image.
struct ImageSizes {
    std::size_t stored = 0;
    std::size_t expanded = 0;
    std::size_t units = 0;
};
inline ImageSizes sizesOf(const Bytes& image) {
    return {static_cast<std::size_t>(image[4] | image[5] << 8),
            static_cast<std::size_t>(image[6] | image[7] << 8), image.size() / 256};
}

} // namespace shv::storage::interop
