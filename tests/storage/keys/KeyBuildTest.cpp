#include "storage/keys/KeyBuild.h"

#include "BuildTableFixture.h"
#include "storage/keys/KeySearch.h"
#include "storage/table/CharacterSet.h"
#include "storage/tree/IntegrityChecker.h"

#include <algorithm>
#include <cstdio>

namespace shv::storage::test {
namespace {

using sample::row;

bool contains(const EntryMap& whole, const EntryMap& part) {
    return std::all_of(part.begin(), part.end(), [&](const auto& item) {
        const auto at = whole.find(item.first);
        return at != whole.end() && at->second == item.second;
    });
}

class KeyBuildTest : public BuildTableFixture {
protected:
    Status build(std::uint8_t keyNumber, BuildContext& c) {
        return inWriteOperation([&] { return buildKey(c, keyNumber); });
    }
    Status build(std::uint8_t keyNumber) {
        BuildContext c = context();
        return build(keyNumber, c);
    }
    // Two rows added with their keys, then forty appended that only a build puts in the keys.
    void addTwoAndAppendForty() {
        write(Write::Add, {row("Ann", 1, "Oslo"), row("Bob", 2, "Rome")});
        std::vector<Bytes> appended;
        for (int i = 0; i < 40; ++i) {
            appended.push_back(row("n" + std::to_string(97 - i), i + 10, "c"));
        }
        write(Write::Append, appended);
    }
    Status buildAll(BuildContext& c) {
        return inWriteOperation([&] { return buildAllKeys(c); });
    }

    void expectComplete(std::uint8_t k) {
        const EntryMap expected = expectedEntries(k);
        EXPECT_EQ(storedEntries(k), expected) << "key " << int{k};
        const BookkeepingValue book = bookkeeping(k);
        EXPECT_EQ(book.count, expected.size()) << "key " << int{k};
        EXPECT_EQ(book.second, 0u) << "key " << int{k};
    }

    // The keys BUILD of the file takes on.
    static constexpr std::uint8_t kStoredKeys[] = {sample::kNumberKey, sample::kNameKey,
                                                   sample::kCityKey};
};

// Appended rows have no key entries and leave every key's mark at the first of them; BUILD of
// the file then adds exactly their entries, with the sorter in memory or spilling to files.
TEST_F(KeyBuildTest, BuildAddsExactlyTheEntriesOfAppendedRows) {
    for (const std::size_t budget : {std::size_t{64} << 20, std::size_t{256}}) {
        SCOPED_TRACE(budget);
        path = "/catalogue" + std::to_string(budget) + ".shv";
        rows.clear();
        lastRecordId = 1;
        openFile();
        createTable();
        write(Write::Add, {row("Ann", 1, "Oslo"), row("bob", 2, ""), row("Cy", 3, "Rome")});
        write(Write::Append, {row("dee", 4, "Lima"), row("Ed", 5, ""), row("ANN", 6, "Oslo"),
                              row("al", -7, "Bergen")});
        std::map<std::uint8_t, EntryMap> before;
        for (const std::uint8_t k : kStoredKeys) {
            EXPECT_EQ(bookkeeping(k).second, 5u) << "the first appended record id";
            before[k] = storedEntries(k);
        }
        EXPECT_EQ(bookkeeping(sample::kNameIndex).second, 2u) << "ADD defers a build-only key";

        BuildContext c = context();
        c.sorterOptions.memoryBudget = budget;
        ASSERT_TRUE(buildAll(c).ok());

        for (const std::uint8_t k : kStoredKeys) {
            expectComplete(k);
            EntryMap added = storedEntries(k);
            for (const auto& item : before[k]) {
                added.erase(item.first);
            }
            EXPECT_EQ(
                added,
                expectedEntries(k, keys[k], [](std::uint32_t id, const Bytes&) { return id >= 5; }))
                << "key " << int{k};
        }
        EXPECT_EQ(bookkeeping(sample::kCityKey).count, 5u)
            << "the optional key leaves out the rows with a blank city";
        EXPECT_EQ(bookkeeping(entrykind::kTableItself).count, 7u);
        EXPECT_TRUE(storedEntries(sample::kNameIndex).empty()) << "build-only keys are skipped";
        EXPECT_EQ(bookkeeping(sample::kNameIndex).second, 2u);
        EXPECT_EQ(rowBuffer, rows.rbegin()->second) << "the buffer holds the last row read";
        dropFile();
    }
}

// The case-insensitive key gives ANN and Ann the same key bytes; the descending city key puts
// later city names first; entries with equal values come in record-id order.
TEST_F(KeyBuildTest, BuiltEntriesFollowTheKeyOrder) {
    createTable();
    write(Write::Append, {row("Ann", 1, "Oslo"), row("ANN", 2, "Bergen"), row("ann", 3, "Rome")});
    ASSERT_TRUE(build(sample::kNameKey).ok());
    ASSERT_TRUE(build(sample::kCityKey).ok());
    const EntryMap names = storedEntries(sample::kNameKey);
    ASSERT_EQ(names.size(), 3u);
    std::vector<std::uint32_t> order;
    for (const auto& [key, part] : names) {
        const std::span<const std::uint8_t> value = keyEntryValue(true, key);
        EXPECT_EQ(Bytes(value.begin(), value.end()), bytesOf("ann       "));
        order.push_back(*keyEntryRecordId(true, key, part));
    }
    EXPECT_EQ(order, (std::vector<std::uint32_t>{2, 3, 4}));
    order.clear();
    for (const auto& [key, value] : storedEntries(sample::kCityKey)) {
        order.push_back(*keyEntryRecordId(true, key, value));
    }
    EXPECT_EQ(order, (std::vector<std::uint32_t>{4, 2, 3})) << "Rome, Oslo, Bergen";
}

TEST_F(KeyBuildTest, DuplicateValueKeepsTheLowerRecordIdAndMarksTheOther) {
    createTable();
    write(Write::Append, {row("a", 5, "x"), row("b", 7, "y"), row("c", 5, "z")}); // ids 2, 3, 4
    EXPECT_EQ(build(sample::kNumberKey).error, error::kCreatesDuplicateKey);
    const EntryMap kept = storedEntries(sample::kNumberKey);
    EXPECT_EQ(kept, expectedEntries(sample::kNumberKey)) << "values 5 -> row 2, 7 -> row 3";
    EXPECT_EQ(bookkeeping(sample::kNumberKey), (BookkeepingValue{2, 4}));

    // Building again meets the same duplicate and changes nothing.
    const EntryMap everything = allEntries();
    EXPECT_EQ(build(sample::kNumberKey).error, error::kCreatesDuplicateKey);
    EXPECT_EQ(allEntries(), everything);

    // Once the row no longer collides, the next BUILD completes the key from the mark.
    overwriteRow(4, row("c", 9, "z"));
    ASSERT_TRUE(build(sample::kNumberKey).ok());
    expectComplete(sample::kNumberKey);
    EXPECT_EQ(bookkeeping(sample::kNumberKey).count, 3u);
}

// BUILD of the file goes on after a key that fails with 40 and reports 40 at the end.
TEST_F(KeyBuildTest, BuildOfTheFileBuildsTheOtherKeysPastADuplicate) {
    createTable();
    write(Write::Append, {row("a", 5, "x"), row("b", 5, "y")});
    BuildContext c = context();
    EXPECT_EQ(buildAll(c).error, error::kCreatesDuplicateKey);
    EXPECT_EQ(bookkeeping(sample::kNumberKey).second, 3u);
    expectComplete(sample::kNameKey);
    expectComplete(sample::kCityKey);
}

TEST_F(KeyBuildTest, FullBuildStartsAtOneAndReplacesStaleEntries) {
    createTable();
    write(Write::Add, {row("Ann", 1, "Oslo"), row("Bob", 2, "Rome"), row("Cy", 3, "Lima")});
    // Row 3 changes behind the keys' back, and key 1 holds an entry of a row that is gone.
    overwriteRow(3, row("Dora", 8, "Kiev"));
    modify([&] {
        const KeyEntry ghost =
            makeKeyEntry(true, {tableId, sample::kNameKey}, bytesOf("zed       "), 40);
        return file->tree().insert(makeEntry(ghost.key, ghost.value));
    });
    const EntryMap stale = allEntries();
    ASSERT_TRUE(build(sample::kNumberKey).ok());
    EXPECT_EQ(allEntries(), stale) << "a complete key (mark 0) is left alone";

    BuildContext c = context();
    c.fullBuild = true;
    ASSERT_TRUE(buildAll(c).ok());
    for (const std::uint8_t k : kStoredKeys) {
        expectComplete(k);
    }
    ASSERT_TRUE(build(sample::kNameIndex, c).ok());
    expectComplete(sample::kNameIndex);
}

// A full build compares the entries with what the rows give: an entry of a key without
// duplicates that names the wrong row is given its row again, and keys that are already right
// are not written at all (no commit happens).
// A full build walks the present entries a run of a few hundred at a time; stale, missing and
// extra entries spread over many runs are all put right, and the walk loses none at the seams.
TEST_F(KeyBuildTest, FullBuildRepairsEntriesAcrossManyRunsOfTheWalk) {
    createTable();
    std::vector<Bytes> added;
    for (int i = 0; i < 1800; ++i) {
        added.push_back(
            row("n" + std::to_string(i % 500), i, i % 3 == 0 ? "" : "c" + std::to_string(i)));
    }
    write(Write::Add, added);
    for (std::uint32_t id = 2; id < 1800; id += 97) { // every run gets a stale row
        overwriteRow(id,
                     row("moved" + std::to_string(id), static_cast<std::int32_t>(id) + 5000, "x"));
    }
    modify([&] { // extra entries of rows that are gone, in the middle and past the end
        for (const std::uint32_t ghost : {700u, 5000u, 9000u}) {
            const KeyEntry made =
                makeKeyEntry(true, {tableId, sample::kNameKey}, bytesOf("n250      "), ghost);
            if (Status s = file->tree().insert(makeEntry(made.key, made.value)); !s) {
                return s;
            }
        }
        return Status::success();
    });
    BuildContext c = context();
    c.fullBuild = true;
    ASSERT_TRUE(buildAll(c).ok());
    for (const std::uint8_t k : kStoredKeys) {
        expectComplete(k);
    }
}

TEST_F(KeyBuildTest, FullBuildRepairsAWrongOwnerAndLeavesRightKeysUnwritten) {
    createTable();
    write(Write::Add, {row("Ann", 1, "Oslo"), row("Bob", 2, "Rome"), row("Cy", 3, "Lima")});
    BuildContext c = context();
    c.fullBuild = true;
    const EntryMap before = allEntries();
    const std::uint32_t commits = file->committedHeader().commitCounter;
    ASSERT_TRUE(buildAll(c).ok());
    EXPECT_EQ(allEntries(), before);
    EXPECT_EQ(file->committedHeader().commitCounter, commits) << "nothing to write";

    // The entry of number 2 (Bob, record 3) is made to name Ann (record 2).
    const Bytes two = {0x80, 0x00, 0x00, 0x02};
    const KeyEntry wrong = makeKeyEntry(false, {tableId, sample::kNumberKey}, two, 2);
    modify([&] { return file->tree().replace(makeEntry(wrong.key, wrong.value)); });
    ASSERT_NE(allEntries(), before);
    ASSERT_TRUE(buildAll(c).ok());
    EXPECT_EQ(allEntries(), before);
    for (const std::uint8_t k : kStoredKeys) {
        expectComplete(k);
    }

    // The same repair with a commit after every change, and a ghost entry to remove: the
    // count stored on the way and at the end is the number of entries present.
    modify([&] { return file->tree().replace(makeEntry(wrong.key, wrong.value)); });
    const KeyEntry ghost =
        makeKeyEntry(true, {tableId, sample::kNameKey}, bytesOf("zed       "), 40);
    modify([&] { return file->tree().insert(makeEntry(ghost.key, ghost.value)); });
    c.commitPageThreshold = 1;
    ASSERT_TRUE(buildAll(c).ok());
    EXPECT_EQ(allEntries(), before);
    for (const std::uint8_t k : kStoredKeys) {
        expectComplete(k);
    }
}

// A build-only key starting at its mark deletes its entries from the mark on and keeps the
// ones below, whatever they are.
TEST_F(KeyBuildTest, BuildOnlyKeyIsRebuiltFromItsMark) {
    createTable();
    write(Write::Add, {row("Ann", 1, "Oslo"), row("Bob", 2, "Rome"), row("Cy", 3, "Lima")});
    ASSERT_TRUE(build(sample::kNameIndex).ok());
    expectComplete(sample::kNameIndex);

    overwriteRow(3, row("Dora", 2, "Rome"));
    const KeyEntry below =
        makeKeyEntry(true, {tableId, sample::kNameIndex}, bytesOf("old       "), 1);
    modify([&] {
        Status s = file->tree().insert(makeEntry(below.key, below.value));
        return s ? writeBookkeeping(file->tree(), tableId, sample::kNameIndex, {4, 3}) : s;
    });
    ASSERT_TRUE(build(sample::kNameIndex).ok());
    EntryMap expected = expectedEntries(sample::kNameIndex);
    expected.emplace(below.key, below.value);
    EXPECT_EQ(storedEntries(sample::kNameIndex), expected);
    EXPECT_EQ(bookkeeping(sample::kNameIndex), (BookkeepingValue{4, 0}));
}

// An OEM table's rows are read as a read gives them: converted to the program's character set
// before their key values are made, and so left in the row buffer.
TEST_F(KeyBuildTest, OemRowsAreConvertedBeforeTheirKeysAreMade) {
    useTable(sample::definition(), true);
    createTable();
    write(Write::Append,
          {row("Eve", 1, "Oslo"), row("\xE9va", 2, "K\xF8ge"), row("\xC9mile", 3, "Z\xFCrich")});
    Bytes stored = rows.rbegin()->second;
    convertRowToOem(definition.fields, stored);
    ASSERT_NE(stored, rows.rbegin()->second) << "the last row is stored in other bytes";
    BuildContext c = context();
    ASSERT_TRUE(buildAll(c).ok());
    for (const std::uint8_t k : kStoredKeys) {
        expectComplete(k);
    }
    EXPECT_EQ(rowBuffer, rows.rbegin()->second);
    // The key bytes of an OEM table hold OEM characters, in OEM order.
    std::vector<std::uint8_t> firstBytes;
    for (const auto& item : storedEntries(sample::kNameKey)) {
        firstBytes.push_back(item.first[kKeyPrefixSize]);
    }
    EXPECT_EQ(firstBytes, (std::vector<std::uint8_t>{'e', programToOem(std::uint8_t{0xE9}),
                                                     programToOem(std::uint8_t{0xC9})}));
}

TEST_F(KeyBuildTest, CancelledBuildKeepsItsStartAsMarkAndTheNextBuildCompletesTheKey) {
    struct Case {
        std::uint32_t cancelAt; // percent
        bool fullBuild;
    };
    for (const Case test : {Case{20, false}, Case{80, false}, Case{20, true}, Case{80, true}}) {
        SCOPED_TRACE(std::to_string(test.cancelAt) + (test.fullBuild ? " full" : ""));
        path = "/cancel" + std::to_string(test.cancelAt) + (test.fullBuild ? "f" : "") + ".shv";
        rows.clear();
        lastRecordId = 1;
        openFile();
        createTable();
        addTwoAndAppendForty();

        std::vector<std::uint32_t> seen;
        BuildContext c = context();
        c.fullBuild = test.fullBuild;
        c.progressStep = 10;
        c.progress = [&](const BuildProgress& p) {
            EXPECT_EQ(p.keyNumber, sample::kNameKey);
            seen.push_back(p.percent);
            return p.percent < test.cancelAt;
        };
        EXPECT_EQ(build(sample::kNameKey, c).error, error::kBuildCancelled);
        ASSERT_FALSE(seen.empty());
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        EXPECT_GE(seen.back(), test.cancelAt);

        const std::uint32_t start = test.fullBuild ? 1 : 4;
        const EntryMap present = storedEntries(sample::kNameKey);
        const EntryMap expected = expectedEntries(sample::kNameKey);
        EXPECT_EQ(bookkeeping(sample::kNameKey),
                  (BookkeepingValue{static_cast<std::uint32_t>(present.size()), start}));
        EXPECT_TRUE(contains(expected, present));
        EXPECT_LT(present.size(), expected.size());

        seen.clear();
        c.fullBuild = false;
        c.progress = [&](const BuildProgress& p) {
            seen.push_back(p.percent);
            return true;
        };
        ASSERT_TRUE(build(sample::kNameKey, c).ok());
        expectComplete(sample::kNameKey);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), 100u);
        for (std::size_t i = 1; i < seen.size(); ++i) {
            EXPECT_GT(seen[i] / 10, seen[i - 1] / 10) << "one call per step of 10";
        }
        dropFile();
    }
}

// BUILD of the file reads the rows once for all its keys; each key still reports its own
// progress, and a cancel while the rows are read leaves every key as it was.
TEST_F(KeyBuildTest, BuildOfTheFileReportsEveryKeyAndStaysSoundWhenCancelled) {
    createTable();
    addTwoAndAppendForty();
    std::map<std::uint8_t, EntryMap> entriesBefore;
    std::map<std::uint8_t, BookkeepingValue> bookkeepingBefore;
    for (const std::uint8_t k : kStoredKeys) {
        entriesBefore[k] = storedEntries(k);
        bookkeepingBefore[k] = bookkeeping(k);
    }

    std::map<std::uint8_t, std::vector<std::uint32_t>> seen;
    BuildContext c = context();
    c.progressStep = 10;
    c.progress = [&](const BuildProgress& p) {
        seen[p.keyNumber].push_back(p.percent);
        return p.percent < 30; // still reading the rows (the first half)
    };
    EXPECT_EQ(buildAll(c).error, error::kBuildCancelled);
    for (const std::uint8_t k : kStoredKeys) {
        SCOPED_TRACE(int{k});
        EXPECT_EQ(storedEntries(k), entriesBefore[k]);
        EXPECT_EQ(bookkeeping(k), bookkeepingBefore[k]);
    }
    // The rows are read once for all keys: each had begun when the cancel came.
    EXPECT_EQ(seen.size(), std::size(kStoredKeys));

    // Cancelled again while the first key's entries are inserted: the count stored for each
    // key is the number of its entries, and no entry is one the rows do not give.
    c.progress = [&](const BuildProgress& p) { return p.percent < 70; };
    EXPECT_EQ(buildAll(c).error, error::kBuildCancelled);
    for (const std::uint8_t k : kStoredKeys) {
        SCOPED_TRACE(int{k});
        const EntryMap present = storedEntries(k);
        EXPECT_EQ(bookkeeping(k).count, present.size());
        EXPECT_TRUE(contains(expectedEntries(k), present));
    }

    seen.clear();
    c.progress = [&](const BuildProgress& p) {
        seen[p.keyNumber].push_back(p.percent);
        return true;
    };
    ASSERT_TRUE(buildAll(c).ok());
    for (const std::uint8_t k : kStoredKeys) {
        SCOPED_TRACE(int{k});
        expectComplete(k);
        ASSERT_FALSE(seen[k].empty());
        EXPECT_TRUE(std::is_sorted(seen[k].begin(), seen[k].end()));
        EXPECT_EQ(seen[k].back(), 100u);
    }
    EXPECT_EQ(seen.size(), std::size(kStoredKeys)) << "only the keys BUILD of the file makes";
}

// Refused builds change nothing, neither in the file nor in the row buffer.
TEST_F(KeyBuildTest, RefusedBuildsChangeNothing) {
    createTable();
    write(Write::Append, {row("Ann", 1, "Oslo"), row("Bob", 2, "Rome")});
    const EntryMap everything = allEntries();
    const Bytes buffer(definition.recordLength, 0x55);

    struct Case {
        const char* what;
        std::uint8_t keyNumber;
        std::size_t bufferSize;
        int error;
    };
    const Case cases[] = {
        {"key beyond the key list", 9, sample::kRecordLength, error::kInvalidRecordDeclaration},
        {"run-time index without its text", sample::kRuntimeIndex, sample::kRecordLength,
         error::kInvalidIndexString},
        {"row buffer shorter than the record", sample::kNumberKey, sample::kRecordLength - 1,
         error::kInvalidRecordDeclaration},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        Bytes shortBuffer = buffer;
        shortBuffer.resize(test.bufferSize);
        BuildContext c(*file, tableId, definition, keys, collation, oem, shortBuffer);
        EXPECT_EQ(build(test.keyNumber, c).error, test.error);
        EXPECT_EQ(allEntries(), everything);
        EXPECT_TRUE(std::all_of(shortBuffer.begin(), shortBuffer.end(),
                                [](std::uint8_t b) { return b == 0x55; }));
    }
}

// A failure on the way (here the sorter cannot write its runs) drops what the build changed:
// the entries it had deleted are back, and the stored count and mark match them.
TEST_F(KeyBuildTest, FailureOnTheWayLeavesTheCommittedStateAsItWas) {
    createTable();
    write(Write::Add, {row("Ann", 1, "Oslo"), row("Bob", 2, "Rome"), row("Cy", 3, "Lima")});
    std::vector<Bytes> appended;
    for (int i = 0; i < 20; ++i) {
        appended.push_back(row("a" + std::to_string(i), 10 + i, "x"));
    }
    write(Write::Append, appended);
    const EntryMap everything = allEntries();
    BuildContext c = context();
    c.fullBuild = true;
    c.sorterOptions.memoryBudget = 64;
    c.sorterOptions.temporaryDirectory = "/no/such/directory/for/runs";
    EXPECT_EQ(build(sample::kNameKey, c).error, error::kFileNotFound);
    EXPECT_EQ(allEntries(), everything);

    ASSERT_TRUE(build(sample::kNameKey).ok());
    expectComplete(sample::kNameKey);
}

// Damaged bookkeeping or rows are internal failures (error 90 with a status of their own).
TEST_F(KeyBuildTest, DamagedTableEntriesAreInternalFailures) {
    createTable();
    write(Write::Append, {row("Ann", 1, "Oslo")});
    modify([&] { return file->tree().remove(bookkeepingKey({tableId, sample::kCityKey})); });
    EXPECT_EQ(build(sample::kCityKey), Status::corrupt(status::kMissingBookkeeping));

    modify([&] { return file->tree().insert(makeEntry(dataRowKey({tableId, 50}), bytesOf("x"))); });
    EXPECT_EQ(build(sample::kNumberKey), Status::corrupt(status::kBadDataRow));
}

TEST_F(KeyBuildTest, CollationEntryIsStoredAsTheTableLayerReadsIt) {
    createTable();
    Collation changed = Collation::programDefault();
    changed.bytes[Collation::kSortTable + 'a'] = 'b';
    modify([&] { return storeCollationEntry(file->tree(), tableId, changed, true); });
    const EntryMap everything = allEntries();
    const auto at = everything.find(collationKey(tableId));
    ASSERT_NE(at, everything.end());
    const std::optional<CollationValue> value = parseCollationValue(at->second);
    ASSERT_TRUE(value);
    EXPECT_TRUE(value->oem);
    EXPECT_EQ(value->collation, changed.bytes);
}

// A table large enough that building its key changes more than 400 pages.
class LargeKeyBuildTest : public KeyBuildTest {
protected:
    static constexpr int kRows = 6000;

    void SetUp() override {
        StoredDefinition d;
        d.recordLength = 204;
        d.fields = {stringField(0, "B:TITLE", 0, 200), longField(1, "B:NUMBER", 200)};
        d.keys = {storedKey(0, {{0, 0}})};
        useTable(d);
        path = "/large.shv";
        openFile();
        createTable();
        std::vector<Bytes> appended;
        for (int i = 0; i < kRows; ++i) {
            Bytes r(204, ' ');
            char title[32];
            std::snprintf(title, sizeof title, "title %06d", (i * 7919) % kRows);
            std::memcpy(r.data(), title, std::strlen(title));
            std::memcpy(r.data() + 200, &i, 4);
            appended.push_back(r);
        }
        write(Write::Append, appended);
        dropFile();
        snapshot = *fs.contents(path);
    }

    // Builds commit every 100 changed pages here, so that an interruption can meet a build
    // that committed part of its entries.
    Status build(std::uint8_t keyNumber) {
        BuildContext c = context();
        c.commitPageThreshold = 100;
        return KeyBuildTest::build(keyNumber, c);
    }

    // Puts the file back as it was before any build.
    void restore() {
        dropFile();
        ASSERT_EQ(fs.setFile(path, snapshot), 0);
        openFile();
    }

    Bytes snapshot;
};

TEST_F(LargeKeyBuildTest, InterruptedBuildResumesFromItsCommittedMark) {
    openFile();
    const EntryMap expected = expectedEntries(0);
    faulty.resetCounters();
    ASSERT_TRUE(build(0).ok());
    const std::size_t flushes = faulty.calls(os::FaultyCall::kFlush);
    EXPECT_EQ(storedEntries(0), expected);

    bool sawPartialCommit = false;
    for (std::size_t stop = 1; stop <= flushes; ++stop) {
        SCOPED_TRACE(stop);
        restore();
        faulty.resetCounters();
        faulty.stopAt(os::FaultyCall::kFlush, stop);
        // A stop in the phase 2 of the last commit (its last two flushes) comes after the
        // commit point: the build is durable and reports success. Any other stop fails it (a
        // commit before it passed its commit point, but the next write is refused).
        EXPECT_EQ(build(0).ok(), stop > flushes - 2);
        crashAndReopen();

        const BookkeepingValue book = bookkeeping(0);
        const EntryMap present = storedEntries(0);
        if (book.second == 0) {
            EXPECT_EQ(present, expected) << "the final commit was rolled forward";
        } else {
            EXPECT_EQ(book.second, 2u) << "an interrupted build starts again where it began";
            EXPECT_EQ(book.count, present.size());
            EXPECT_TRUE(contains(expected, present));
            sawPartialCommit |= !present.empty() && present.size() < expected.size();
        }
        ASSERT_TRUE(build(0).ok());
        EXPECT_EQ(storedEntries(0), expected);
        EXPECT_EQ(bookkeeping(0), (BookkeepingValue{static_cast<std::uint32_t>(kRows), 0}));
        for (const std::string& problem : checkFile(*file).problems) {
            ADD_FAILURE() << problem;
        }
    }
    EXPECT_TRUE(sawPartialCommit) << "the build committed on the way";
}

// Rows as large as a book record: each data row fills a page of its own, and the first key
// entries of the table are inserted into the leaf that holds the first data row. The table
// has one key, chosen by the parameter: a number (13-byte entries, at most 226 to a page) or
// a title (209-byte entries, at most 20 to a page).
class BigRowKeyBuildTest : public KeyBuildTest, public ::testing::WithParamInterface<bool> {
protected:
    static constexpr int kRows = 3000;
    static constexpr std::uint16_t kRowLength = 14000;

    bool titleKey() const { return GetParam(); }

    void SetUp() override {
        StoredDefinition d;
        d.recordLength = kRowLength;
        d.fields = {stringField(0, "B:TITLE", 0, 200), longField(1, "B:NUMBER", 200),
                    stringField(2, "B:REST", 204, kRowLength - 204)};
        d.keys = {titleKey() ? storedKey(0, {{0, 0}}) : storedKey(keyflag::kDuplicates, {{1, 0}})};
        useTable(d);
        openFile();
        createTable();
        std::vector<Bytes> appended;
        for (int i = 0; i < kRows; ++i) {
            Bytes r(kRowLength, ' ');
            char title[32];
            std::snprintf(title, sizeof title, "title %06d", (i * 7919) % kRows);
            std::memcpy(r.data(), title, std::strlen(title));
            const std::int32_t number = i % 97;
            std::memcpy(r.data() + 200, &number, 4);
            appended.push_back(r);
        }
        write(Write::Append, appended);
    }

    // The leaf pages holding entries of the key, and the number of those entries.
    std::pair<std::size_t, std::size_t> keyLeaves() {
        const EntryBytes prefix = tableKindPrefix(tableId, 0);
        std::size_t leaves = 0;
        std::size_t entries = 0;
        EXPECT_TRUE(file->beginOperation(false).ok());
        CheckReport report;
        checkTree(*file, report, [&](const Page& page) {
            if (page.level != 0) {
                return;
            }
            const auto held = static_cast<std::size_t>(
                std::count_if(page.entries.begin(), page.entries.end(),
                              [&](const Entry& entry) { return hasPrefix(entry.key(), prefix); }));
            leaves += held != 0 ? 1 : 0;
            entries += held;
        });
        (void)file->endOperation();
        EXPECT_TRUE(report.ok());
        return {leaves, entries};
    }
};

// A built key fills its leaves to about three quarters (room is left for the entries later
// saves add). Inserted in key order the pages would stay half full, and beside the large rows
// they would hold one or two entries each.
TEST_P(BigRowKeyBuildTest, BuiltKeysFillTheirLeafPagesToAboutThreeQuarters) {
    BuildContext c = context();
    ASSERT_TRUE(buildAll(c).ok());
    EXPECT_EQ(storedEntries(0), expectedEntries(0));
    const auto [leaves, entries] = keyLeaves();
    ASSERT_GT(leaves, 0u);
    EXPECT_EQ(entries, static_cast<std::size_t>(kRows));
    const std::size_t mostPerPage = titleKey() ? 20 : (4096 - 13) / (13 + 5);
    const std::size_t percent = entries * 100 / (leaves * mostPerPage);
    EXPECT_GE(percent, 65u) << leaves << " leaves";
    EXPECT_LE(percent, 85u) << leaves << " leaves";
    for (const std::string& problem : checkFile(*file).problems) {
        ADD_FAILURE() << problem;
    }
}

INSTANTIATE_TEST_SUITE_P(NumberAndTitle, BigRowKeyBuildTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& testCase) {
                             return testCase.param ? "TitleKey" : "NumberKey";
                         });

} // namespace
} // namespace shv::storage::test
