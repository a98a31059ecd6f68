/*
 * Compares a table opened through the engine with an in-memory model of its rows, and makes the
 * same few changes to both. Lookups, adds and puts share the open table's one record buffer, which
 * has to be filled before each call. The change helper keeps the model in step, so the
 * verification can run again on the same pair afterwards.
 */
#pragma once

#include "InteropFixture.h"

#include <cctype>
#include <cstring>

namespace shv::storage::interop {

// Checks of the people table read through the engine, its expected orders worked out from the
// row values (not from key bytes), and a few changes through the engine.
class PeopleTest : public InteropTest {
protected:
    // Bytes pass through unsigned char because tolower is undefined for negative values other than
    // EOF. The row must hold at least 20 bytes.
    static std::string lowerName(const Bytes& row) {
        std::string s(row.begin(), row.begin() + 20);
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
    static std::string rawName(const Bytes& row) {
        return std::string(row.begin(), row.begin() + 20);
    }

    void verifyPeople(OpenTable& t, const HandTable& expected) {
        expectRows(t, expected);
        using people::fromRow;
        // No id breaks ties here, since the name key refuses two names that differ only in case;
        // the age and price orders below fall back to the lower id.
        expectKeyOrder(t, people::kNameKey, expected,
                       [](const Bytes& a, std::uint32_t, const Bytes& b, std::uint32_t) {
                           return lowerName(a) < lowerName(b);
                       });
        expectKeyOrder(t, people::kAgeKey, expected,
                       [](const Bytes& a, std::uint32_t ia, const Bytes& b, std::uint32_t ib) {
                           const auto x = fromRow(a).age, y = fromRow(b).age;
                           return x != y ? x < y : ia < ib;
                       });
        expectKeyOrder(t, people::kPriceKey, expected,
                       [](const Bytes& a, std::uint32_t ia, const Bytes& b, std::uint32_t ib) {
                           const auto x = fromRow(a).priceCents, y = fromRow(b).priceCents;
                           return x != y ? x > y : ia < ib; // descending component
                       });
        // Byte 28 decides first, then the name with its case kept, then the id. The last lambda
        // turns down just the rows with byte 28 at 0 and a name of 20 blanks.
        expectKeyOrder(
            t, people::kFlagNameKey, expected,
            [](const Bytes& a, std::uint32_t ia, const Bytes& b, std::uint32_t ib) {
                if (a[28] != b[28])
                    return a[28] < b[28];
                return rawName(a) != rawName(b) ? rawName(a) < rawName(b) : ia < ib;
            },
            [](const Bytes& row) { return row[28] != 0 || rawName(row) != std::string(20, ' '); });

        // GET by key value: the name in another case finds the row; an age finds the first
        // row of that age in key order; a name nobody has is not found.
        for (const auto& [id, row] : expected.rows) {
            people::Person p = fromRow(row);
            for (char& c : p.name)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            const Bytes probe = people::row(p);
            std::copy(probe.begin(), probe.end(), t.buffer.begin());
            ASSERT_EQ(files().getByKey(t.file, people::kNameKey).error, 0) << p.name;
            EXPECT_EQ(t.buffer, row);
        }
        for (std::int32_t age : {-20, 7, 34}) {
            // 0 stands for no such row, so ids must start above 0. Rows come in id order: if ids
            // 12 and 15 share an age, 12 is kept.
            std::uint32_t first = 0;
            for (const auto& [id, row] : expected.rows)
                if (fromRow(row).age == age && first == 0)
                    first = id;
            // Only the age is set; the rest of the buffer is left over from the lookup before and
            // must not matter to this key.
            putLong(t.buffer, 20, age);
            const Status s = files().getByKey(t.file, people::kAgeKey);
            if (first == 0) {
                EXPECT_EQ(s.error, error::kRecordNotFound);
                continue;
            }
            ASSERT_EQ(s.error, 0) << age;
            std::uint32_t id = 0;
            ASSERT_EQ(files().pointer(t.file, -1, id).error, 0);
            EXPECT_EQ(id, first) << age;
        }
        putString(t.buffer, 0, 20, "nobody at all");
        EXPECT_EQ(files().getByKey(t.file, people::kNameKey).error, error::kRecordNotFound);
    }

    // ADD two rows, PUT one, DELETE one through the engine; the model follows.
    void changePeople(OpenTable& t, HandTable& model) {
        for (const people::Person& p :
             {people::Person{"Zora", 41, 9999, 2}, people::Person{"aaron", -20, -1, 0}}) {
            const Bytes r = people::row(p);
            std::copy(r.begin(), r.end(), t.buffer.begin());
            ASSERT_EQ(files().add(t.file).error, 0) << p.name;
            std::uint32_t id = 0;
            ASSERT_EQ(files().pointer(t.file, -1, id).error, 0);
            // The model already holds the first new row on the second pass: with 12 as the highest
            // id, 13 and then 14 would pass.
            EXPECT_GT(id, model.rows.rbegin()->first) << "a new id above every id in use";
            model.rows[id] = r;
        }
        // A duplicate name (in another case) is refused and changes nothing.
        const Bytes clash = people::row({"ZORA", 1, 1, 1});
        std::copy(clash.begin(), clash.end(), t.buffer.begin());
        EXPECT_EQ(files().add(t.file).error, error::kCreatesDuplicateKey);

        // Index 3 exists only if the model had at least two rows before the two adds.
        const std::uint32_t changed = std::next(model.rows.begin(), 3)->first;
        // The get replaces the refused row in the buffer and selects the row that put then writes.
        ASSERT_EQ(files().get(t.file, changed).error, 0);
        people::Person p = people::fromRow(t.buffer);
        p.age = 99;
        p.name += "q";
        const Bytes r = people::row(p);
        std::copy(r.begin(), r.end(), t.buffer.begin());
        ASSERT_EQ(files().put(t.file).error, 0);
        model.rows[changed] = r;

        // Index 1 is a different row from the changed one, so the result of the put stays there to
        // be verified.
        const std::uint32_t removed = std::next(model.rows.begin(), 1)->first;
        ASSERT_EQ(files().get(t.file, removed).error, 0);
        ASSERT_EQ(files().deleteRow(t.file).error, 0);
        model.rows.erase(removed);
    }
};

} // namespace shv::storage::interop
