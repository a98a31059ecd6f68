/*
 * Checks that the tables in an entry tree agree with themselves and writes each disagreement as a
 * line of text into a report. One walk over the whole tree sorts the entries by table id into a
 * Survey; then a TableCheck for each named table compares counts, row lengths, memos and keys with
 * the table's definition. Keys are first compared by digest, and entry by entry when the digests
 * differ. The work has to run inside a file operation, which the overload taking a PhysicalFile
 * begins and ends. Findings do not stop the check unless later steps depend on what failed.
 */
#include "storage/check/TableChecker.h"

#include "storage/check/TableDirectory.h"
#include "storage/driver/TableEntries.h"
#include "storage/keys/Collation.h"
#include "storage/keys/KeyDescription.h"
#include "storage/keys/KeyEntry.h"
#include "storage/table/DefinitionBlocks.h"
#include "storage/table/DefinitionStream.h"
#include "storage/table/DefinitionValidation.h"
#include "storage/table/EntryKeys.h"
#include "storage/table/RowImage.h"
#include "storage/tree/EntryOrder.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace shv::storage {

namespace {

// A key that disagrees with its rows is named by its first few differences only.
constexpr std::size_t kMaxNamedDifferences = 5;

// What one walk over the whole tree finds for one table id.
struct TableEntries {
    std::vector<DefinitionBlock> blocks;
    // The key numbers and the table's own index share this map. For a key, `second` of the value
    // is the rebuild mark, which describeKey reads.
    std::map<std::uint8_t, BookkeepingValue> bookkeeping; // index byte -> value
    std::optional<std::vector<std::uint8_t>> collation;
    std::size_t rows = 0;
    // Also serves as the set of stored record ids: checkMemos looks here to see whether a memo
    // block still has its row.
    std::map<std::uint32_t, std::size_t> rowLengths; // record id -> length of the stored row
    std::map<std::uint8_t, std::size_t> keyEntries;  // key number -> entries
    std::vector<MemoBlockKey> memoBlocks;
    std::size_t malformed = 0; // entries whose key part fits no layout of their kind
};

// An order-independent digest of a set of entries (duplicates counted): two sets with the same
// digest hold the same entries, but for a chance of about 2^-64. It lets the check compare a
// key with its rows without holding either in memory.
class EntryDigest {
public:
    // Each entry is hashed from a fresh start and then added to the sums, and addition does not
    // care about order. Sums are used rather than XOR, under which an entry present twice would
    // cancel itself out.
    void add(std::span<const std::uint8_t> key, std::span<const std::uint8_t> value) {
        std::uint64_t hash = 0xCBF29CE484222325u; // 64-bit FNV-1a over key, length, value
        const auto mixIn = [&](std::uint8_t byte) {
            hash ^= byte;
            hash *= 0x100000001B3u;
        };
        for (const std::uint8_t byte : key) {
            mixIn(byte);
        }
        // The key's length separates key from value: without it, key "AB" with value "C" would
        // hash like key "A" with value "BC". The low four bytes go in, lowest first; a length of
        // 300 (0x12C) gives 2C, 01, 00, 00.
        for (int shift = 0; shift < 32; shift += 8) {
            mixIn(static_cast<std::uint8_t>(key.size() >> shift));
        }
        for (const std::uint8_t byte : value) {
            mixIn(byte);
        }
        ++count_;
        // Unsigned sums wrap at 2^64, which is harmless because both digests being compared wrap
        // alike. The two sums mix the hash differently, so equal digests need both to agree, and
        // the count as well.
        sum_ += finalMix(hash);
        otherSum_ += finalMix(hash ^ 0x9E3779B97F4A7C15u);
    }
    friend bool operator==(const EntryDigest&, const EntryDigest&) = default;

private:
    // The finalizer of splitmix64: every bit of the input moves every bit of the output.
    static std::uint64_t finalMix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }

    std::uint64_t count_ = 0;
    std::uint64_t sum_ = 0;
    std::uint64_t otherSum_ = 0;
};

// Visits the entries whose key part starts with `prefix`, in order, in one walk of the leaves.
template <typename Visit> Status forEachInRange(EntryTree& tree, Key prefix, Visit visit) {
    // Starts at the prefix and answers false at the first entry without it. This relies on entries
    // with a common prefix lying next to each other in the tree's order. The visitor returns
    // nothing, so it cannot end the walk early; callers that need to stop use forEachWithPrefix.
    return tree.forEachFrom(prefix, [&](const Entry& entry) {
        if (!hasPrefix(entry.key(), prefix)) {
            return false;
        }
        visit(entry);
        return true;
    });
}

// `tables` also holds ids that no name entry mentions, which checkTables reports at its end.
// `problems` takes the findings that cannot be tied to a table id.
struct Survey {
    std::vector<NamedTable> names;
    std::map<std::uint32_t, TableEntries> tables;
    std::vector<std::string> problems;
};

// Sorts one entry by its key: first the kinds that stand outside any table, then those of a table,
// whose key has the table id in front and the kind in the byte at index 4. It judges the form of
// entries alone; whether they fit the definition is left to TableCheck, since the definition may
// not be complete yet.
void surveyEntry(const Entry& entry, Survey& survey) {
    const auto key = entry.key();
    if (key.empty()) {
        return; // the tree's empty entry
    }
    // The length matters: a longer key that starts with the same byte is no marker and goes on to
    // the tests below.
    if (key[0] == entrykind::kTransactionMarker && key.size() == 1) {
        return;
    }
    if (key[0] == entrykind::kTableName) {
        const auto name = parseTableNameKey(key);
        const auto id = parseTableNameValue(entry.value());
        // A name without an id cannot be linked to entries, so it never reaches `names`. A
        // readable id with an unreadable name is kept under an empty name, so that its entries
        // still get checked.
        if (!id) {
            survey.problems.push_back("the name entry of table " + name.value_or("?") +
                                      " holds no table id");
            return;
        }
        survey.names.push_back({name.value_or(""), *id});
        return;
    }
    // Five bytes are the least that hold an id and a kind; the length has to be tested before
    // key[4] is read.
    if (key.size() < 5) {
        survey.problems.push_back("an entry of " + std::to_string(key.size()) +
                                  " key bytes belongs to no table");
        return;
    }
    // Creates the table's record at first sight, even when the entry turns out malformed, so that
    // the id still shows up as unnamed if no name entry claims it.
    TableEntries& table = survey.tables[identifierFrom(key)];
    const std::uint8_t kind = key[4];
    // For key entries the kind byte is the key number itself. They are counted here and their
    // contents looked at later, in checkKeys.
    if (kind <= entrykind::kMaxKeyNumber) {
        ++table.keyEntries[kind];
    } else if (kind == entrykind::kDataRow) {
        const auto row = parseDataRowKey(key);
        if (!row) {
            ++table.malformed;
            return;
        }
        ++table.rows;
        table.rowLengths[row->recordId] = entry.value().size();
    } else if (kind == entrykind::kBookkeeping) {
        const auto index = parseBookkeepingKey(key);
        const auto value = parseBookkeepingValue(entry.value());
        if (!index || !value) {
            ++table.malformed;
            return;
        }
        table.bookkeeping[index->index] = *value;
    } else if (kind == entrykind::kDefinition) {
        const auto block = parseDefinitionBlockKey(key);
        if (!block) {
            ++table.malformed;
            return;
        }
        const auto value = entry.value();
        // The bytes are copied because the blocks are joined after the walk has moved on from this
        // entry.
        table.blocks.push_back({block->blockNumber, {value.begin(), value.end()}});
    } else if (kind == entrykind::kCollation) {
        if (!parseCollationKey(key)) {
            ++table.malformed;
            return;
        }
        const auto value = entry.value();
        table.collation.emplace(value.begin(), value.end());
    } else if (kind == entrykind::kMemo) {
        const auto block = parseMemoBlockKey(key);
        if (!block) {
            ++table.malformed;
            return;
        }
        table.memoBlocks.push_back(*block);
    } else {
        // A kind that matches none of the above is counted with the malformed ones.
        ++table.malformed;
    }
}

// Checks one table and is made anew for each, because definition_, collation_ and oem_ are filled
// in by early steps and read by later ones. It keeps references to the name, the survey's entries
// and the report, so these must outlive it.
class TableCheck {
public:
    TableCheck(EntryTree& tree, const NamedTable& named, const TableEntries& entries,
               TableCheckReport& report)
        : tree_(tree), named_(named), entries_(entries), report_(report) {}

    void run() {
        if (entries_.malformed != 0) {
            problem(std::to_string(entries_.malformed) + " entries have a key part of the wrong "
                                                         "length for their kind");
        }
        checkRowCount();
        // The row count needs the survey alone, so it is checked even when the definition is
        // unusable. The steps below read definition_ and would compare against an empty one.
        if (!loadDefinition()) {
            return;
        }
        checkRowLengths();
        checkBookkeeping();
        // Has to come before checkKeys, which builds key values with the collation_ and oem_ set
        // here.
        checkCollation();
        checkMemos();
        checkKeys();
    }

private:
    void problem(const std::string& text) { report_.add("table " + named_.name + ": " + text); }

    // Null when the entry is missing; otherwise a pointer into the survey's map, which does not
    // change while the check runs.
    const BookkeepingValue* bookkeeping(std::uint8_t index) const {
        const auto found = entries_.bookkeeping.find(index);
        return found == entries_.bookkeeping.end() ? nullptr : &found->second;
    }

    void checkRowCount() {
        const BookkeepingValue* table = bookkeeping(entrykind::kTableItself);
        if (table == nullptr) {
            problem("the bookkeeping entry of the table is missing");
        } else if (table->count != entries_.rows) {
            problem("the row count is " + std::to_string(table->count) + " but " +
                    std::to_string(entries_.rows) + " data rows are stored");
        }
    }

    // Joins the blocks into a byte stream, decodes the stream and validates the result, each stage
    // needing the one before. The first failure is reported and ends the table's check.
    bool loadDefinition() {
        std::vector<std::uint8_t> stream;
        if (entries_.blocks.empty()) {
            problem("the table has no definition");
            return false;
        }
        if (Status s = joinDefinition(entries_.blocks, stream); !s) {
            problem("the definition blocks cannot be joined (" + statusText(s) + ")");
            return false;
        }
        if (Status s = decodeDefinition(stream, definition_); !s) {
            problem("the definition cannot be decoded (" + statusText(s) + ")");
            return false;
        }
        if (Status s = validateDefinition(definition_); !s) {
            problem("the definition is not valid (" + statusText(s) + ")");
            return false;
        }
        return true;
    }

    void checkRowLengths() {
        std::size_t wrong = 0;
        std::uint32_t first = 0;
        for (const auto& [recordId, length] : entries_.rowLengths) {
            if (length != definition_.recordLength) {
                // The map is ordered by record id, so the first one met is the lowest: if records
                // 3 and 7 have the wrong length, the message counts 2 and names 3.
                if (wrong++ == 0) {
                    first = recordId;
                }
            }
        }
        if (wrong != 0) {
            problem(std::to_string(wrong) + " data rows are not " +
                    std::to_string(definition_.recordLength) + " bytes long (the first is record " +
                    std::to_string(first) + ")");
        }
    }

    void checkBookkeeping() {
        for (const auto& [index, value] : entries_.bookkeeping) {
            // Key numbers start at 0: in a table with two keys, 0, 1 and the table's own index are
            // accepted and 2 is reported. Missing entries are found elsewhere, by checkRowCount
            // and describeKey.
            if (index != entrykind::kTableItself && index >= definition_.keys.size()) {
                problem("a bookkeeping entry names key " + std::to_string(index) +
                        ", which the table does not have");
            }
        }
        // checkKeys goes through the declared keys, so entries under any other key number would
        // pass unnoticed without this loop.
        for (const auto& [keyNumber, count] : entries_.keyEntries) {
            if (keyNumber >= definition_.keys.size()) {
                problem(std::to_string(count) + " entries belong to key " +
                        std::to_string(keyNumber) + ", which the table does not have");
            }
        }
    }

    void checkCollation() {
        if (!entries_.collation) {
            collation_ = Collation::programDefault();
            return;
        }
        const auto value = parseCollationValue(*entries_.collation);
        if (!value) {
            problem("the collation entry holds " + std::to_string(entries_.collation->size()) +
                    " bytes instead of " + std::to_string(1 + kCollationBytes));
            // The default collation stands in so that the keys can still be compared. Key
            // differences reported after this may come from the substitute order.
            collation_ = Collation::programDefault();
            return;
        }
        oem_ = value->oem;
        collation_.bytes = value->collation;
    }

    void checkMemos() {
        std::size_t orphans = 0;
        std::size_t undeclared = 0;
        for (const MemoBlockKey& block : entries_.memoBlocks) {
            // The missing row is tested first, so a block is counted under one heading: a block
            // with an undeclared memo number and no row is an orphan.
            if (entries_.rowLengths.count(block.recordId) == 0) {
                ++orphans;
            } else if (block.memoNumber >= definition_.memos.size()) {
                ++undeclared;
            }
        }
        if (orphans != 0) {
            problem(std::to_string(orphans) + " memo blocks belong to no stored row");
        }
        if (undeclared != 0) {
            problem(std::to_string(undeclared) + " memo blocks belong to a memo the table does "
                                                 "not declare");
        }
    }

    // `keyNumber` must be below the number of declared keys, as nothing here tests it. A missing
    // or empty label leaves just "key 2".
    std::string keyName(std::uint8_t keyNumber) const {
        const StoredKey& key = definition_.keys[keyNumber];
        std::string name = "key " + std::to_string(keyNumber);
        if (key.label && !key.label->empty()) {
            name += " (" + *key.label + ")";
        }
        return name;
    }

    // The survey has an element only for keys it met entries of, so absence means 0.
    std::size_t actualEntries(std::uint8_t keyNumber) const {
        const auto found = entries_.keyEntries.find(keyNumber);
        return found == entries_.keyEntries.end() ? 0 : found->second;
    }

    // A key whose entries are compared with its rows.
    struct KeyProbe {
        std::uint8_t number = 0;
        KeyDescription description;
        // 0 when no rebuild mark is set; exact() then accepts every record.
        std::uint32_t mark = 0;
        std::string name;
        EntryDigest expected; // of the entries the rows give it (below the mark)
        // Set when a row's key value could not be built. `expected` is then incomplete, so the key
        // is not compared.
        bool failed = false;
    };

    // The counts of every key, then its entries against its rows. The sound case costs one
    // walk over the rows, which digests the entries each row gives every key, and one walk
    // over each key's entries, digested alike; the memory it takes does not grow with the
    // table. Only a key whose digests differ is compared entry by entry, to name what differs.
    void checkKeys() {
        std::vector<KeyProbe> probes;
        for (std::size_t k = 0; k < definition_.keys.size(); ++k) {
            KeyProbe probe;
            // Keys that cannot be described and run-time indexes get no probe: there is nothing in
            // the file to compare them with.
            if (describeKey(static_cast<std::uint8_t>(k), probe)) {
                probes.push_back(std::move(probe));
            }
        }
        // When the rows could not be read to the end, the expected digests are partial and would
        // make every key look wrong, so no key is compared.
        if (probes.empty() || !digestRows(probes)) {
            return;
        }
        for (KeyProbe& probe : probes) {
            if (probe.failed) {
                continue;
            }
            EntryDigest stored;
            const auto prefix = tableKindPrefix(named_.tableId, probe.number);
            const Status walked = forEachInRange(tree_, prefix, [&](const Entry& entry) {
                const auto recordId =
                    keyEntryRecordId(probe.description.duplicates(), entry.key(), entry.value());
                // Must leave out the same records as digestRows does, or keys with a mark would
                // never match. An entry without a record id is put in on purpose: it cannot be
                // excused by the mark and has to show as a difference.
                if (!recordId || exact(*recordId, probe.mark)) {
                    stored.add(entry.key(), entry.value());
                }
            });
            if (!walked) {
                problem(probe.name + ": the entries cannot be read (" + statusText(walked) + ")");
                continue;
            }
            if (stored != probe.expected) {
                // Reads the rows and the key again, and holds the expected entries in memory,
                // which is why it is kept for keys already known to differ.
                compareEntries(probe.number, probe.description, probe.mark, probe.name);
            }
        }
    }

    // Checks the key's bookkeeping; true when its entries are to be compared with the rows.
    bool describeKey(std::uint8_t keyNumber, KeyProbe& probe) {
        const std::string name = keyName(keyNumber);
        const BookkeepingValue* counts = bookkeeping(keyNumber);
        const std::size_t actual = actualEntries(keyNumber);
        // A missing or wrong count is reported but does not end the check, because the entries can
        // be compared with the rows without it.
        if (counts == nullptr) {
            problem(name + ": the bookkeeping entry is missing");
        } else if (counts->count != actual) {
            problem(name + ": the entry count is " + std::to_string(counts->count) + " but " +
                    std::to_string(actual) + " entries are stored");
        }
        KeyDescription description;
        if (Status s = describeStoredKey(definition_.keys[keyNumber], definition_, description);
            !s) {
            problem(name + ": the key cannot be described (" + statusText(s) + ")");
            return false;
        }
        if (description.runtimeIndex()) {
            // A run-time index lives in memory only.
            if (actual != 0) {
                problem(name + ": a run-time index has " + std::to_string(actual) +
                        " entries in the file");
            }
            if (counts != nullptr && (counts->count != 0 || counts->second != 0)) {
                problem(name + ": a run-time index has nonzero bookkeeping");
            }
            return false;
        }
        probe.number = keyNumber;
        probe.description = std::move(description);
        // Without a bookkeeping entry no mark is known, so all rows are compared.
        probe.mark = counts == nullptr ? 0 : counts->second;
        probe.name = name;
        return true;
    }

    // One walk over the rows: the entry each row gives each key goes into the key's digest.
    bool digestRows(std::vector<KeyProbe>& probes) {
        // One buffer serves all rows. The row is copied into it because convertRowFromOem changes
        // the bytes in place.
        std::vector<std::uint8_t> row;
        const auto prefix = tableKindPrefix(named_.tableId, entrykind::kDataRow);
        const Status walked = forEachInRange(tree_, prefix, [&](const Entry& stored) {
            const auto key = parseDataRowKey(stored.key());
            const auto value = stored.value();
            if (!key || value.size() != definition_.recordLength) {
                return; // a row of the wrong length is reported once, above
            }
            row.assign(value.begin(), value.end());
            // Comes before the keys are built, so that every probe sees the converted row.
            // expectedEntries repeats these steps; the two must stay alike, or the entries named
            // there would not be those that made the digests differ.
            if (oem_) {
                convertRowFromOem(definition_.fields, row);
            }
            for (KeyProbe& probe : probes) {
                // The mark belongs to the key, not to the row: with mark 100 on key 0 and none on
                // key 1, record 150 counts for key 1 alone.
                if (probe.failed || !exact(key->recordId, probe.mark)) {
                    continue;
                }
                std::optional<KeyEntry> entry;
                if (Status s =
                        buildKeyEntry(probe.description, collation_, oem_,
                                      {named_.tableId, probe.number}, row, key->recordId, entry);
                    !s) {
                    problem(probe.name + ": the key value of a row cannot be built (" +
                            statusText(s) + ")");
                    // Reports the key once rather than for each further row, while the other keys
                    // go on collecting.
                    probe.failed = true;
                    continue;
                }
                // A row may give a key no entry. It then adds nothing, and an entry stored for it
                // shows up as a difference.
                if (entry) {
                    probe.expected.add(entry->key, entry->value);
                }
            }
        });
        if (!walked) {
            problem("the rows cannot be read (" + statusText(walked) + ")");
            return false;
        }
        return true;
    }

    // Rows at or above a nonzero rebuild mark may lack entries or have stale ones.
    static bool exact(std::uint32_t recordId, std::uint32_t mark) {
        // With mark 100, record 99 is compared and record 100 is not.
        return mark == 0 || recordId < mark;
    }

    // Merges two sorted sequences, the entries the rows should give and those stored, and counts
    // what is found on one side only.
    void compareEntries(std::uint8_t keyNumber, const KeyDescription& description,
                        std::uint32_t mark, const std::string& name) {
        std::vector<KeyEntry> expected;
        // On false the reason has already been reported.
        if (!expectedEntries(keyNumber, description, mark, name, expected)) {
            return;
        }
        std::sort(expected.begin(), expected.end(), [](const KeyEntry& a, const KeyEntry& b) {
            // Has to be the order in which the tree hands out its entries; the merge below would
            // otherwise report matching entries as missing.
            const int order = compareKeys(a.key, b.key);
            return order != 0 ? order < 0 : a.value < b.value;
        });

        std::vector<std::string> differences;
        std::size_t missing = 0;
        std::size_t unexpected = 0;
        // Index of the first expected entry neither matched nor reported yet. It never moves back,
        // so each expected entry is accounted for once.
        std::size_t next = 0;
        auto recordOf = [&](const KeyEntry& entry) {
            return keyEntryRecordId(description.duplicates(), entry.key, entry.value);
        };
        auto note = [&](std::string text) {
            // Further differences are still counted: with 12 missing entries the message says 12
            // and names five.
            if (differences.size() < kMaxNamedDifferences) {
                differences.push_back(std::move(text));
            }
        };
        auto reportMissing = [&](const KeyEntry& entry) {
            ++missing;
            note("record " + std::to_string(recordOf(entry).value_or(0)) + " has no entry");
        };
        const auto prefix = tableKindPrefix(named_.tableId, keyNumber);
        const Status walked = forEachWithPrefix(tree_, prefix, [&](const Entry& stored) {
            const auto storedKey = stored.key();
            const auto storedValue = stored.value();
            const auto recordId =
                keyEntryRecordId(description.duplicates(), storedKey, storedValue);
            // The expected list holds no records at or above the mark, so their stored entries
            // would all count as unexpected.
            if (recordId && !exact(*recordId, mark)) {
                return true;
            }
            // The stored keys ascend, so an expected key below the current one can no longer turn
            // up. With records 1, 2 and 3 expected in that order and 1 and 3 stored, reaching 3
            // reports 2 as missing and then matches 3.
            while (next < expected.size() && compareKeys(expected[next].key, storedKey) < 0) {
                reportMissing(expected[next++]);
            }
            // Both key and value must agree. If the key alone does, the stored entry counts as
            // unexpected and `next` stays put, so the expected one is later reported missing: one
            // wrong value gives one of each.
            if (next < expected.size() && compareKeys(expected[next].key, storedKey) == 0 &&
                std::equal(expected[next].value.begin(), expected[next].value.end(),
                           storedValue.begin(), storedValue.end())) {
                ++next;
                return true;
            }
            ++unexpected;
            note(recordId ? "an entry names record " + std::to_string(*recordId) +
                                " but that row gives no such entry"
                          : "an entry carries no record id");
            return true;
        });
        if (!walked) {
            problem(name + ": the entries cannot be read (" + statusText(walked) + ")");
            return;
        }
        // What is left sorts after the last stored entry, or is everything when the key has no
        // entries.
        while (next < expected.size()) {
            reportMissing(expected[next++]);
        }
        if (missing == 0 && unexpected == 0) {
            return;
        }
        std::string text = name + ": the entries differ from the rows (" + std::to_string(missing) +
                           " missing, " + std::to_string(unexpected) + " unexpected";
        if (mark != 0) {
            text += ", rebuild mark " + std::to_string(mark);
        }
        text += ")";
        for (const std::string& difference : differences) {
            text += "; " + difference;
        }
        problem(text);
    }

    // The entries the rows give the key (below the rebuild mark when there is one).
    bool expectedEntries(std::uint8_t keyNumber, const KeyDescription& description,
                         std::uint32_t mark, const std::string& name,
                         std::vector<KeyEntry>& expected) {
        const KeyAddress address{named_.tableId, keyNumber};
        std::vector<std::uint8_t> row;
        Status failed;
        const auto prefix = tableKindPrefix(named_.tableId, entrykind::kDataRow);
        const Status walked = forEachWithPrefix(tree_, prefix, [&](const Entry& stored) {
            const auto key = parseDataRowKey(stored.key());
            const auto value = stored.value();
            if (!key || value.size() != definition_.recordLength || !exact(key->recordId, mark)) {
                return true; // a row of the wrong length is reported once, above
            }
            row.assign(value.begin(), value.end());
            if (oem_) {
                convertRowFromOem(definition_.fields, row);
            }
            std::optional<KeyEntry> entry;
            if (Status s = buildKeyEntry(description, collation_, oem_, address, row, key->recordId,
                                         entry);
                !s) {
                // The callback can answer only go on or stop, so the reason is kept here and
                // reported after the walk.
                failed = s;
                return false;
            }
            if (entry) {
                expected.push_back(std::move(*entry));
            }
            return true;
        });
        if (!walked) {
            problem(name + ": the rows cannot be read (" + statusText(walked) + ")");
            return false;
        }
        if (!failed.ok()) {
            problem(name + ": the key value of a row cannot be built (" + statusText(failed) + ")");
            return false;
        }
        return true;
    }

    EntryTree& tree_;
    const NamedTable& named_;
    const TableEntries& entries_;
    TableCheckReport& report_;
    StoredDefinition definition_;
    // Holds the default until checkCollation has read the table's own entry.
    Collation collation_ = Collation::programDefault();
    bool oem_ = false;
};

} // namespace

std::size_t TableCheckReport::rows() const {
    // Covers the tables listed in the report; rows under an id without a name, or under no table,
    // are not in the sum.
    std::size_t total = 0;
    for (const Table& table : tables) {
        total += table.rows;
    }
    return total;
}

void checkTables(EntryTree& tree, TableCheckReport& report) {
    Survey survey;
    // A survey cut short would make sound tables seem to lack rows or definitions, so a failed
    // walk ends the check with this one finding.
    if (Status s = tree.forEach([&](const Entry& entry) {
            surveyEntry(entry, survey);
            return true;
        });
        !s) {
        report.add("the entries cannot be read (" + statusText(s) + ")");
        return;
    }
    for (std::string& problem : survey.problems) {
        report.add(std::move(problem));
    }
    std::set<std::uint32_t> named;
    // Stands for a table that has a name and no entries. It goes through the same check, which
    // reports the missing bookkeeping and definition.
    static const TableEntries kNoEntries;
    for (const NamedTable& table : survey.names) {
        // Entries are filed by id, so two names with id 7 would have the same entries checked
        // twice. The first name keeps them and later ones are reported.
        if (!named.insert(table.tableId).second) {
            report.add("table " + table.name + " has the id of another table (" +
                       std::to_string(table.tableId) + ")");
            continue;
        }
        const auto found = survey.tables.find(table.tableId);
        const TableEntries& entries = found == survey.tables.end() ? kNoEntries : found->second;
        // Listed before the check runs, so the table and its row count appear even when the
        // definition cannot be read.
        report.tables.push_back({table.name, table.tableId, entries.rows});
        TableCheck(tree, table, entries, report).run();
    }
    // The reverse test: ids that own entries but were claimed by no name entry.
    for (const auto& [tableId, entries] : survey.tables) {
        if (named.count(tableId) == 0) {
            report.add("entries of table id " + std::to_string(tableId) +
                       " belong to no named table");
        }
    }
}

TableCheckReport checkTables(PhysicalFile& file) {
    TableCheckReport report;
    // An operation that did not begin must not be ended, hence the early return. Once begun, it is
    // ended whatever the check finds, since findings go into the report and do not leave this
    // function early.
    if (Status s = file.beginOperation(false); !s) {
        report.add("the file cannot be used (" + statusText(s) + ")");
        return report;
    }
    checkTables(file.tree(), report);
    if (Status s = file.endOperation(); !s) {
        report.add("the file cannot be released (" + statusText(s) + ")");
    }
    return report;
}

} // namespace shv::storage
