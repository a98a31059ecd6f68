// The table check over files whose entries a test writes by hand, so that every kind of
// disagreement between rows, keys and bookkeeping can be made on purpose.
#include "storage/check/TableChecker.h"

#include "storage/check/TableDirectory.h"
#include "storage/keys/Collation.h"
#include "storage/keys/KeyDescription.h"
#include "storage/keys/KeyEntry.h"
#include "storage/os/MemoryFileSystem.h"
#include "storage/table/EntryKeys.h"
#include "storage/table/RowFields.h"
#include "storage/table/RowImage.h"
#include "storage/table/TableDefinition.h"
#include "storage/tree/IntegrityChecker.h"
#include "storage/tree/PhysicalFileRegistry.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace shv::storage {
namespace {

// The fields lie end to end: 10 bytes from offset 0, 4 from 10 and 3 from 14, which gives 17. The
// short data row case expects this number in its message text, so a changed field list changes
// that text too.
constexpr std::uint16_t kRecordLength = 17; // NAME STRING(10), AGE LONG, PRICE DECIMAL(5,2)

TableDeclaration declaration() {
    TableDeclaration table;
    table.recordLength = kRecordLength;
    table.createAllowed = true;
    table.fields = {
        {FieldType::String, 0, "T:NAME", std::nullopt, 1, 10, 10, 0, "", 0},
        {FieldType::Long, 10, "T:AGE", std::nullopt, 1, 4, 4, 0, "", 0},
        {FieldType::Decimal, 14, "T:PRICE", std::nullopt, 1, 3, 3, 2, "", 0},
    };
    // The position in this list is the key number that the tests use: 0 T:NAMEKEY, 1 T:AGEKEY, 2
    // T:RUNTIME, 3 T:OPTIONAL. A key put in front of another shifts the numbers in the helper
    // calls and in the expected messages. T:AGEKEY has no duplicates flag, so rows of a sound
    // table need different ages.
    table.keys = {
        {std::nullopt, "T:NAMEKEY", keyattr::kDuplicates | keyattr::kNoCase, {{0, false}}},
        {std::nullopt, "T:AGEKEY", 0, {{1, false}}},
        {std::nullopt, "T:RUNTIME", keyattr::kIndex | keyattr::kDuplicates, {}},
        {std::nullopt, "T:OPTIONAL", keyattr::kDuplicates | keyattr::kOptional, {{0, false}}},
    };
    return table;
}

// Key and value are joined into one byte run, and keyLength alone marks where the value begins. It
// is held in 16 bits, so a key must stay below 65536 bytes.
Entry entryOf(const std::vector<std::uint8_t>& key, const std::vector<std::uint8_t>& value) {
    Entry entry;
    entry.bytes = key;
    entry.bytes.insert(entry.bytes.end(), value.begin(), value.end());
    entry.keyLength = static_cast<std::uint16_t>(key.size());
    return entry;
}

// The price is derived from the age: 30 gives 3005, which is 30.05 with two decimals. Ages up to
// 999 keep it within the five digits of the field. The checks are EXPECT because a fatal assertion
// cannot return from a function that has a result.
std::vector<std::uint8_t> rowOf(const std::string& name, std::int32_t age) {
    std::vector<std::uint8_t> row(kRecordLength, 0);
    EXPECT_TRUE(writeString(row, 0, 10, name));
    EXPECT_TRUE(writeLong(row, 10, age));
    EXPECT_TRUE(writeDecimal(row, 14, 3, age * 100 + 5));
    return row;
}

class TableCheckerTest : public ::testing::Test {
public:
    static constexpr std::uint32_t kTableId = 1;

    // Writes by hand every entry that an empty table needs, in one committed operation: its name,
    // its definition blocks, its bookkeeping and its collation. The key descriptions are kept in
    // keys_ so that later rows can be given matching entries.
    void SetUp() override {
        ASSERT_TRUE(registry_.acquire("/books.shv", modeReadWrite(), true, file_).ok());
        const TableDeclaration table = declaration();
        std::vector<DefinitionBlock> blocks;
        ASSERT_TRUE(definitionBlocksFor(table, blocks).ok());
        for (const KeyDeclaration& key : table.keys) {
            KeyDescription description;
            ASSERT_TRUE(describeDeclaredKey(key, table, description).ok());
            keys_.push_back(description);
        }
        change([&](EntryTree& tree) {
            // The new file issues 1 as its first identifier, and the table takes it. Rows draw
            // from the same counter, so the first row added by a test becomes record 2.
            std::array<std::uint8_t, 4> id{};
            ASSERT_TRUE(file_->issueIdentifier(id).ok());
            ASSERT_EQ(identifierFrom(id), kTableId);
            insert(tree, tableNameKey("UNNAMED"), tableNameValue(kTableId));
            for (const DefinitionBlock& block : blocks) {
                insert(tree, definitionBlockKey({kTableId, block.number}), block.bytes);
            }
            // One bookkeeping entry counts the rows and one more per key counts that key's
            // entries. The run-time index gets one as well, although no sound row adds to it.
            insert(tree, bookkeepingKey({kTableId, entrykind::kTableItself}), bookkeepingValue({}));
            for (std::size_t k = 0; k < table.keys.size(); ++k) {
                insert(tree, bookkeepingKey({kTableId, static_cast<std::uint8_t>(k)}),
                       bookkeepingValue({}));
            }
            CollationValue collation;
            collation.collation = Collation::programDefault().bytes;
            insert(tree, collationKey(kTableId), collationValue(collation));
        });
    }

    void TearDown() override { (void)registry_.release(file_); }

    static os::OpenMode modeReadWrite() {
        return os::OpenMode::of(os::OpenMode::kReadWrite, os::OpenMode::kDenyNone);
    }

    // One committed write operation.
    void change(const std::function<void(EntryTree&)>& work) {
        // A fatal assertion inside work returns only from work, so endOperation still runs and the
        // operation is not left open. If the begin fails, work is not called at all.
        ASSERT_TRUE(file_->beginOperation(true).ok());
        work(file_->tree());
        ASSERT_TRUE(file_->endOperation().ok());
    }

    // As with any fatal assertion in a helper, a failure leaves only this function. The caller
    // goes on, so one broken insert can be followed by further failures.
    static void insert(EntryTree& tree, const std::vector<std::uint8_t>& key,
                       const std::vector<std::uint8_t>& value) {
        const Status s = tree.insert(entryOf(key, value));
        ASSERT_TRUE(s.ok()) << s.error << "/" << s.status;
    }

    // Reads the bookkeeping entry, changes its count and writes the parsed value back, so that its
    // other fields, such as a rebuild mark, survive. The index is a key number, or kTableItself
    // for the row count.
    static void bumpCount(EntryTree& tree, std::uint8_t index, int by) {
        std::optional<Entry> found;
        const auto key = bookkeepingKey({kTableId, index});
        ASSERT_TRUE(tree.find(key, found).ok());
        ASSERT_TRUE(found.has_value());
        auto value = parseBookkeepingValue(found->value()).value();
        // The sum is made in signed numbers so that by may be negative: a count of 4 with -1
        // becomes 3.
        value.count = static_cast<std::uint32_t>(static_cast<int>(value.count) + by);
        ASSERT_TRUE(tree.replace(entryOf(key, bookkeepingValue(value))).ok());
    }

    // The rebuild mark is a record id and lies in the field second of the key's bookkeeping. The
    // count is left as it was, so a caller that also removes entries has to lower it separately.
    static void setMark(EntryTree& tree, std::uint8_t index, std::uint32_t mark) {
        std::optional<Entry> found;
        const auto key = bookkeepingKey({kTableId, index});
        ASSERT_TRUE(tree.find(key, found).ok());
        auto value = parseBookkeepingValue(found->value()).value();
        value.second = mark;
        ASSERT_TRUE(tree.replace(entryOf(key, bookkeepingValue(value))).ok());
    }

    // Gives the entry that a sound table would hold for this row, under the program's default
    // collation and without OEM conversion. The result is empty when the row yields none, as for
    // key 3 with a blank name. To find a stored entry again, the caller must pass the same row
    // contents and record id it was built from.
    std::optional<KeyEntry> keyEntry(std::uint8_t keyNumber, const std::vector<std::uint8_t>& row,
                                     std::uint32_t recordId) {
        std::optional<KeyEntry> entry;
        EXPECT_TRUE(buildKeyEntry(keys_[keyNumber], Collation::programDefault(), false,
                                  {kTableId, keyNumber}, row, recordId, entry)
                        .ok());
        return entry;
    }

    // Adds a row as ADD does: key entries, data row, counts. Returns its record id.
    std::uint32_t addRow(const std::vector<std::uint8_t>& row) {
        // The row gets an operation of its own here. A test that adds many rows calls addRowIn
        // inside a single change instead.
        std::uint32_t recordId = 0;
        change([&](EntryTree& tree) { recordId = addRowIn(tree, row); });
        return recordId;
    }

    std::uint32_t addRowIn(EntryTree& tree, const std::vector<std::uint8_t>& row) {
        std::uint32_t recordId = 0;
        // ASSERT macros return without a value, which this function cannot do, so the steps run in
        // a lambda that is called at once. After a failure the id reached so far is returned, 0 if
        // none was issued.
        [&] {
            std::array<std::uint8_t, 4> id{};
            ASSERT_TRUE(file_->issueIdentifier(id).ok());
            recordId = identifierFrom(id);
            for (std::uint8_t k = 0; k < keys_.size(); ++k) {
                // A run-time index must have no entries in the file, and the checker reports any
                // that it finds there.
                if (keys_[k].runtimeIndex()) {
                    continue;
                }
                // An optional key yields no entry for a blank field. The count is raised only
                // along with an insert, so the two stay equal.
                if (const auto entry = keyEntry(k, row, recordId)) {
                    insert(tree, entry->key, entry->value);
                    bumpCount(tree, k, 1);
                }
            }
            insert(tree, dataRowKey({kTableId, recordId}), row);
            bumpCount(tree, entrykind::kTableItself, 1);
        }();
        return recordId;
    }

    // The rows become records 2 to 5. "Ann" and "ANN" differ only in case, which gives the no-case
    // name key a pair of duplicates, while the ages differ because key 1 allows none. Key 3 ends
    // up with three entries and keys 0 and 1 with four each.
    void fillRows() {
        ids_.push_back(addRow(rowOf("Ann", 30)));
        ids_.push_back(addRow(rowOf("bob", 41)));
        ids_.push_back(addRow(rowOf("ANN", 52)));
        ids_.push_back(addRow(rowOf("", 63))); // no entry in the optional key
    }

    // This form takes the file and is called with no operation open. The form that takes a tree is
    // for use inside an open operation, where it also sees changes not yet committed.
    TableCheckReport check() { return checkTables(*file_); }

    static std::string joined(const TableCheckReport& report) {
        std::string text;
        for (const std::string& problem : report.problems) {
            text += problem + "\n";
        }
        return text;
    }

    // The fragment is looked for in the joined text of all problems, so further problems in the
    // report do not fail the test.
    void expectProblem(const std::string& fragment) {
        const TableCheckReport report = check();
        EXPECT_FALSE(report.ok());
        EXPECT_NE(joined(report).find(fragment), std::string::npos)
            << "looked for: " << fragment << "\nfound:\n"
            << joined(report);
    }

    // registry_ is built from fileSystem_, so fileSystem_ has to be declared first. Members are
    // destroyed in reverse order, which keeps it alive until the registry is gone.
    os::MemoryFileSystem fileSystem_;
    PhysicalFileRegistry registry_{fileSystem_};
    PhysicalFile* file_ = nullptr;
    // Indexed by key number, in the order of the declaration.
    std::vector<KeyDescription> keys_;
    // Record ids in the order in which fillRows adds the rows, so ids_[0] is 2 and ids_[3] is 5.
    std::vector<std::uint32_t> ids_;
};

TEST_F(TableCheckerTest, SoundTableIsReportedWithItsRows) {
    // The empty table is checked first: a table without rows is sound and is still listed.
    TableCheckReport empty = check();
    EXPECT_TRUE(empty.ok()) << joined(empty);
    ASSERT_EQ(empty.tables.size(), 1u);
    EXPECT_EQ(empty.tables[0].name, "UNNAMED");
    EXPECT_EQ(empty.rows(), 0u);

    fillRows();
    const TableCheckReport filled = check();
    EXPECT_TRUE(filled.ok()) << joined(filled);
    EXPECT_EQ(filled.rows(), 4u);

    // The tree is read directly here, so the test opens a read operation itself and has to close
    // it.
    ASSERT_TRUE(file_->beginOperation(false).ok());
    std::vector<NamedTable> tables;
    ASSERT_TRUE(listTables(file_->tree(), tables).ok());
    ASSERT_TRUE(file_->endOperation().ok());
    EXPECT_EQ(tables, (std::vector<NamedTable>{{"UNNAMED", kTableId}}));
}

// Both checks walk a file of many pages holding only a bounded number of them in memory: the
// check of a large catalogue must not take memory in proportion to the file.
TEST_F(TableCheckerTest, ChecksHoldABoundedNumberOfPages) {
    change([&](EntryTree& tree) {
        for (int i = 0; i < 8000; ++i) {
            std::vector<std::uint8_t> row(kRecordLength, 0);
            // 7919 and 8000 share no factor, so the names are all different but come in scattered
            // order: i = 1 gives N7919 and i = 2 gives N7838. The name key is therefore filled out
            // of order, while the ages rise steadily and stay unique for key 1.
            ASSERT_TRUE(writeString(row, 0, 10, "N" + std::to_string(i * 7919 % 8000)));
            ASSERT_TRUE(writeLong(row, 10, i));
            ASSERT_TRUE(writeDecimal(row, 14, 3, i % 900));
            (void)addRowIn(tree, row);
        }
    });
    const CheckReport physical = checkFile(*file_);
    EXPECT_TRUE(physical.ok());
    // The file must be well over the cache limit, or the bound on the next line would hold even
    // for a check that kept every page.
    EXPECT_GT(physical.pages, 3 * PageCache::kAlwaysTrim);
    EXPECT_LE(file_->cachedPageCount(), PageCache::kAlwaysTrim + 8);

    ASSERT_TRUE(file_->beginOperation(false).ok());
    TableCheckReport tables;
    checkTables(file_->tree(), tables);
    // Taken before the operation ends, so the number shows what the check itself left in the
    // cache.
    EXPECT_LE(file_->cachedPageCount(), PageCache::kAlwaysTrim + 8);
    ASSERT_TRUE(file_->endOperation().ok());
    EXPECT_TRUE(tables.ok()) << joined(tables);
    EXPECT_EQ(tables.rows(), 8000u);
}

// Each case damages a sound table of four rows in one way; the check names what is wrong.
TEST_F(TableCheckerTest, EachKindOfDamageIsFound) {
    // The damage receives the fixture as an argument because the lambdas capture nothing. They
    // read ids_ only when they run, so the list can be built before fillRows has filled it.
    struct Case {
        const char* what;
        std::function<void(TableCheckerTest&, EntryTree&)> damage;
        std::string reported;
    };
    const std::vector<Case> cases = {
        {"row count off by one",
         [](TableCheckerTest&, EntryTree& tree) { bumpCount(tree, entrykind::kTableItself, 1); },
         "the row count is 5 but 4 data rows are stored"},
        {"key count off by one", [](TableCheckerTest&, EntryTree& tree) { bumpCount(tree, 1, -1); },
         "key 1 (T:AGEKEY): the entry count is 3 but 4 entries are stored"},
        {"key entry missing",
         [](TableCheckerTest& t, EntryTree& tree) {
             // The count is lowered together with the removal, so that it still agrees with the
             // stored entries and the report turns on the difference from the rows. Record 3 is
             // bob's row.
             const auto entry = t.keyEntry(0, rowOf("bob", 41), t.ids_[1]).value();
             ASSERT_TRUE(tree.remove(entry.key).ok());
             bumpCount(tree, 0, -1);
         },
         "key 0 (T:NAMEKEY): the entries differ from the rows (1 missing, 0 unexpected); record 3 "
         "has no entry"},
        {"row changed without its keys",
         [](TableCheckerTest& t, EntryTree& tree) {
             // The row now asks for an entry for age 99, which is missing, while the entry for 41
             // has no row behind it, hence one of each. The name is unchanged, so the name keys
             // still agree.
             ASSERT_TRUE(
                 tree.replace(entryOf(dataRowKey({kTableId, t.ids_[1]}), rowOf("bob", 99))).ok());
         },
         "key 1 (T:AGEKEY): the entries differ from the rows (1 missing, 1 unexpected)"},
        {"entry of a key without duplicates names another row",
         [](TableCheckerTest& t, EntryTree& tree) {
             // In a key without duplicates the record id is held in the value, as four bytes with
             // the highest first. The entry's key is left alone, so the replace meets the existing
             // entry and only the row it names changes.
             auto entry = t.keyEntry(1, rowOf("bob", 41), t.ids_[1]).value();
             entry.value = std::vector<std::uint8_t>{0, 0, 0, 77};
             ASSERT_TRUE(tree.replace(entryOf(entry.key, entry.value)).ok());
         },
         "an entry names record 77 but that row gives no such entry"},
        {"blank name given an optional entry",
         [](TableCheckerTest& t, EntryTree& tree) {
             // keyEntry yields nothing for a blank name in this key, so the entry is made directly
             // from ten spaces. Raising the count keeps the bookkeeping in step, which leaves the
             // extra entry as the fault.
             const auto entry =
                 makeKeyEntry(true, {kTableId, 3}, std::vector<std::uint8_t>(10, ' '), t.ids_[3]);
             insert(tree, entry.key, entry.value);
             bumpCount(tree, 3, 1);
         },
         "key 3 (T:OPTIONAL): the entries differ from the rows (0 missing, 1 unexpected)"},
        {"entries in a run-time index",
         [](TableCheckerTest& t, EntryTree& tree) {
             const auto entry =
                 makeKeyEntry(true, {kTableId, 2}, std::vector<std::uint8_t>{1}, t.ids_[0]);
             insert(tree, entry.key, entry.value);
         },
         "key 2 (T:RUNTIME): a run-time index has 1 entries in the file"},
        {"entries of an undeclared key",
         [](TableCheckerTest& t, EntryTree& tree) {
             // The declared keys are numbered 0 to 3, so 9 belongs to none of them.
             const auto entry =
                 makeKeyEntry(true, {kTableId, 9}, std::vector<std::uint8_t>{1}, t.ids_[0]);
             insert(tree, entry.key, entry.value);
         },
         "1 entries belong to key 9, which the table does not have"},
        {"short data row",
         [](TableCheckerTest& t, EntryTree& tree) {
             ASSERT_TRUE(tree.replace(entryOf(dataRowKey({kTableId, t.ids_[0]}),
                                              std::vector<std::uint8_t>(5, ' ')))
                             .ok());
         },
         "1 data rows are not 17 bytes long (the first is record 2)"},
        {"bookkeeping of a key missing",
         [](TableCheckerTest&, EntryTree& tree) {
             ASSERT_TRUE(tree.remove(bookkeepingKey({kTableId, 0})).ok());
         },
         "key 0 (T:NAMEKEY): the bookkeeping entry is missing"},
        {"definition damaged",
         [](TableCheckerTest&, EntryTree& tree) {
             ASSERT_TRUE(tree.replace(entryOf(definitionBlockKey({kTableId, 0}),
                                              std::vector<std::uint8_t>{1, 0, 17}))
                             .ok());
         },
         "the definition cannot be decoded (Invalid Data File (36))"},
        {"entries of an unnamed table id",
         [](TableCheckerTest&, EntryTree& tree) {
             // The id is 1 + 100 = 101, for which no name entry was ever written.
             insert(tree, dataRowKey({kTableId + 100, 5}), rowOf("x", 1));
         },
         "entries of table id 101 belong to no named table"},
        {"memo block of a missing row",
         [](TableCheckerTest&, EntryTree& tree) {
             // The stored rows have ids 2 to 5, so record 99 has no data row that could own the
             // block.
             insert(tree, memoBlockKey({kTableId, 99, 0, 0}), {'a'});
         },
         "1 memo blocks belong to no stored row"},
        {"collation of the wrong size",
         [](TableCheckerTest&, EntryTree& tree) {
             ASSERT_TRUE(tree.replace(entryOf(collationKey(kTableId), {0, 1, 2})).ok());
         },
         "the collation entry holds 3 bytes"},
    };
    fillRows();
    // The starting state has to be sound, or a problem found below could not be put down to the
    // damage.
    ASSERT_TRUE(check().ok()) << joined(check());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Damage, look, and put the sound state back by dropping the uncommitted change.
        ASSERT_TRUE(file_->beginOperation(true).ok());
        c.damage(*this, file_->tree());
        TableCheckReport report;
        // The check runs on the tree of the open operation, because the damage is never committed.
        checkTables(file_->tree(), report);
        // The discard must come before endOperation, which would otherwise commit the damage and
        // carry it into the next case.
        file_->discardChanges();
        ASSERT_TRUE(file_->endOperation().ok());
        EXPECT_FALSE(report.ok());
        EXPECT_NE(joined(report).find(c.reported), std::string::npos)
            << "looked for: " << c.reported << "\nfound:\n"
            << joined(report);
        // A second check shows that nothing of this case is left over for the one after it.
        const TableCheckReport after = check();
        EXPECT_TRUE(after.ok()) << joined(after);
    }
}

TEST_F(TableCheckerTest, RebuildMarkExcusesOnlyTheRowsFromTheMarkOn) {
    fillRows();
    // Entries of rows from the mark on may be missing: drop those of the last two rows.
    change([&](EntryTree& tree) {
        for (std::size_t i = 2; i < ids_.size(); ++i) {
            // The rows repeat the contents given in fillRows, because the key bytes to remove are
            // computed from them.
            const auto row = i == 2 ? rowOf("ANN", 52) : rowOf("", 63);
            const auto entry = keyEntry(1, row, ids_[i]).value();
            ASSERT_TRUE(tree.remove(entry.key).ok());
            // Each removal lowers the count by one, from 4 to 2 in all. The mark excuses missing
            // entries, so the count is still kept equal to what is stored.
            bumpCount(tree, 1, -1);
        }
        // The mark becomes 4, the id of the third row. Records 4 and 5 may lack entries, while
        // records 2 and 3 must still have theirs.
        setMark(tree, 1, ids_[2]);
    });
    const TableCheckReport marked = check();
    EXPECT_TRUE(marked.ok()) << joined(marked);

    // Below the mark the entries are still exact.
    change([&](EntryTree& tree) {
        // Bob's row is record 3, just below the mark of 4, so its missing entry counts as a fault.
        const auto entry = keyEntry(1, rowOf("bob", 41), ids_[1]).value();
        ASSERT_TRUE(tree.remove(entry.key).ok());
        bumpCount(tree, 1, -1);
    });
    expectProblem("key 1 (T:AGEKEY): the entries differ from the rows (1 missing, 0 unexpected, "
                  "rebuild mark 4); record 3 has no entry");
}

TEST_F(TableCheckerTest, OemTableKeysAreBuiltFromTheConvertedRow) {
    // A row stored in the OEM set whose key entry was built from the program-set text, as the
    // engine does it, checks sound; the same entry under a non-OEM collation does not.
    change([&](EntryTree& tree) {
        // The table's collation entry is rewritten with the OEM flag set, which tells the checker
        // that row text is stored in the OEM set.
        CollationValue collation;
        collation.oem = true;
        collation.collation = Collation::programDefault().bytes;
        ASSERT_TRUE(tree.replace(entryOf(collationKey(kTableId), collationValue(collation))).ok());
    });
    const std::vector<std::uint8_t> programRow = rowOf("\xE9t\xE9", 7); // "été"
    std::vector<std::uint8_t> storedRow = programRow;
    // Only the name is listed, being the one text field. The age and the price are numbers whose
    // bytes must not go through a character conversion.
    convertRowToOem(std::vector<StoredField>{{FieldType::String, 0, "T:NAME", 1, 10, false, 0, 0, 0,
                                              10, std::string()}},
                    storedRow);
    // If both sets had the same bytes for this text, the test would pass without any conversion
    // taking place.
    ASSERT_NE(storedRow, programRow);
    change([&](EntryTree& tree) {
        std::array<std::uint8_t, 4> id{};
        ASSERT_TRUE(file_->issueIdentifier(id).ok());
        const std::uint32_t recordId = identifierFrom(id);
        // addRowIn does not fit here, as it uses one row for both purposes. The entries are built
        // from programRow with the OEM flag, while the data row gets the converted bytes. The name
        // is not blank, so the optional key yields an entry too.
        for (std::uint8_t k = 0; k < keys_.size(); ++k) {
            if (keys_[k].runtimeIndex()) {
                continue;
            }
            std::optional<KeyEntry> entry;
            ASSERT_TRUE(buildKeyEntry(keys_[k], Collation::programDefault(), true, {kTableId, k},
                                      programRow, recordId, entry)
                            .ok());
            insert(tree, entry->key, entry->value);
            bumpCount(tree, k, 1);
        }
        insert(tree, dataRowKey({kTableId, recordId}), storedRow);
        bumpCount(tree, entrykind::kTableItself, 1);
    });
    const TableCheckReport report = check();
    EXPECT_TRUE(report.ok()) << joined(report);
}

} // namespace
} // namespace shv::storage
