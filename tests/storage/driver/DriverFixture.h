/*
 * Gives the driver tests an in-memory file system, a storage session on top of it and a small
 * people table to work with. A Table couples a declared file with the record buffer its rows pass
 * through: tests fill the buffer before ADD or a key lookup, and a successful read leaves the row
 * there for name(), city() and age(). Any later read or addPerson() therefore overwrites what the
 * buffer held. Tests may replace the session while the file system lives on, which is how they
 * look at what a closed or crashed session left behind.
 */
#pragma once

#include "storage/driver/StorageSession.h"
#include "storage/os/MemoryFileSystem.h"
#include "storage/table/EntryKeys.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace shv::storage::test {

// A small people table: NAME STRING(20), CITY STRING(10), AGE LONG (34 bytes), with a unique
// case-insensitive name key, an optional city key with duplicates and an age key with
// duplicates.
inline TableDeclaration peopleDeclaration() {
    // Offsets and sizes must agree with the record length and with the accessors of Table: 20
    // bytes of name, 10 of city and 4 of age make 34, so AGE starts at 30.
    TableDeclaration d;
    d.recordLength = 34;
    d.fields = {
        {FieldType::String, 0, "PEO:NAME", std::nullopt, 1, 20, 20, 0, "", 0},
        {FieldType::String, 20, "PEO:CITY", std::nullopt, 1, 10, 10, 0, "", 0},
        {FieldType::Long, 30, "PEO:AGE", std::nullopt, 1, 4, 4, 0, "", 0},
    };
    // The number in each key part is the field's position in the list above, counted from 0, so
    // {2, false} keys on PEO:AGE.
    d.keys = {
        {std::nullopt, "PEO:NAMEKEY", keyattr::kNoCase, {{0, false}}},
        {std::nullopt, "PEO:CITYKEY", keyattr::kDuplicates | keyattr::kOptional, {{1, false}}},
        {std::nullopt, "PEO:AGEKEY", keyattr::kDuplicates, {{2, false}}},
    };
    d.createAllowed = true;
    return d;
}

// Positions in the declaration's key list; they must change along with its order. Calls that take
// a key accept kFileOrder in their place for file order.
constexpr int kNameKey = 0;
constexpr int kCityKey = 1;
constexpr int kAgeKey = 2;

// Denying writes to others is enough for EMPTY, which needs exclusive access; kDenyNoneMode is for
// tests where that access must be lacking.
constexpr os::OpenMode kCatalogueMode =
    os::OpenMode::of(os::OpenMode::kReadWrite, os::OpenMode::kDenyWrite);
constexpr os::OpenMode kDenyNoneMode =
    os::OpenMode::of(os::OpenMode::kReadWrite, os::OpenMode::kDenyNone);

// A declared table with its own record buffer.
struct Table {
    DeclaredFile file;
    std::vector<std::uint8_t> buffer;

    explicit Table(std::string name, TableDeclaration declaration = peopleDeclaration()) {
        file.name = std::move(name);
        file.declaration = std::move(declaration);
        // The buffer gets its full size before it is bound, because resizing a vector later could
        // move its bytes away from the bound record.
        buffer.assign(file.declaration.recordLength, 0);
        file.bind(buffer);
    }

    void setString(std::size_t offset, std::size_t size, const std::string& text) {
        for (std::size_t i = 0; i < size; ++i) {
            // Strings have a fixed width: "Ann" in 20 bytes is followed by 17 blanks, and text
            // longer than the field is cut off.
            buffer[offset + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ';
        }
    }
    std::string string(std::size_t offset, std::size_t size) const {
        std::string s(buffer.begin() + static_cast<std::ptrdiff_t>(offset),
                      buffer.begin() + static_cast<std::ptrdiff_t>(offset + size));
        // For a field of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
        // whole string is erased and the result is empty.
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }
    void person(const std::string& name, const std::string& city, std::int32_t age) {
        setString(0, 20, name);
        setString(20, 10, city);
        // Copied bytewise because offset 30 is not a multiple of 4, so the buffer cannot be
        // accessed as an int32_t there.
        std::memcpy(buffer.data() + 30, &age, 4);
    }
    std::string name() const { return string(0, 20); }
    std::string city() const { return string(20, 10); }
    std::int32_t age() const {
        std::int32_t a = 0;
        std::memcpy(&a, buffer.data() + 30, 4);
        return a;
    }
};

class DriverTest : public ::testing::Test {
protected:
    os::MemoryFileSystem fs;
    // Declared after fs, so that it is destroyed first, while the file system it refers to still
    // exists.
    std::unique_ptr<StorageSession> session = std::make_unique<StorageSession>(fs);

    FileInterface& files() { return session->files(); }
    int code() const { return session->files().lastError().ERRORCODE(); }

    // Creates the table and opens it with `mode`.
    void createAndOpen(Table& t, os::OpenMode mode = kCatalogueMode) {
        // A failed ASSERT leaves only this function; the calling test goes on unless it checks for
        // the failure itself.
        ASSERT_EQ(files().create(t.file).error, 0);
        ASSERT_EQ(files().open(t.file, mode).error, 0);
    }
    std::uint32_t addPerson(Table& t, const std::string& name, const std::string& city,
                            std::int32_t age) {
        t.person(name, city, age);
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(files().add(t.file).error, 0) << name;
        std::uint32_t id = 0;
        EXPECT_EQ(files().pointer(t.file, kFileOrder, id).error, 0);
        return id;
    }
    // Every row's name in the order of NEXT from the given SET.
    std::vector<std::string> walk(Table& t, const SetRequest& request, bool forward = true) {
        std::vector<std::string> names;
        EXPECT_EQ(files().set(t.file, request).error, 0);
        for (;;) {
            Status s = forward ? files().next(t.file) : files().previous(t.file);
            if (!s) {
                // Any failing status ends the loop, so this check separates the normal end of the
                // rows from a read error. The names read up to then are returned in both cases.
                EXPECT_EQ(s.error, error::kRecordNotAvailable);
                break;
            }
            names.push_back(t.name());
        }
        return names;
    }
    std::uint32_t records(Table& t, int key = kFileOrder) {
        std::uint32_t n = 0;
        EXPECT_EQ(files().records(t.file, key, n).error, 0);
        return n;
    }
    std::vector<std::uint8_t> bytesOf(const std::string& path) {
        // A path that does not exist gives an empty vector, so two missing files would compare
        // equal.
        return fs.contents(path).value_or(std::vector<std::uint8_t>{});
    }
};

} // namespace shv::storage::test
