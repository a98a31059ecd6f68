#pragma once

#include "KeyTestSupport.h"
#include "storage/container/Page.h"
#include "storage/keys/Collation.h"
#include "storage/keys/KeyBookkeeping.h"
#include "storage/keys/KeyBuild.h"
#include "storage/keys/KeyDescription.h"
#include "storage/keys/KeyEntry.h"
#include "storage/keys/KeyEntrySource.h"
#include "storage/os/FaultyFileSystem.h"
#include "storage/os/MemoryFileSystem.h"
#include "storage/table/EntryKeys.h"
#include "storage/table/RowImage.h"
#include "storage/tree/EntryOrder.h"
#include "storage/tree/PhysicalFileRegistry.h"
#include "storage/tree/ShareMode.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace shv::storage::test {

using Bytes = std::vector<std::uint8_t>;
// Key part -> value part of the entries of one key.
using EntryMap = std::map<Bytes, Bytes>;

inline std::string describe(const Status& s) {
    return std::to_string(s.error) + "/" + std::to_string(s.status);
}

inline StoredField stringField(std::uint16_t number, std::string name, std::uint16_t offset,
                               std::uint16_t size) {
    StoredField field;
    field.type = FieldType::String;
    field.offset = offset;
    field.name = std::move(name);
    field.totalSize = size;
    field.elementLength = size;
    field.fieldNumber = number;
    field.picture = std::string();
    return field;
}

inline StoredField longField(std::uint16_t number, std::string name, std::uint16_t offset) {
    StoredField field;
    field.type = FieldType::Long;
    field.offset = offset;
    field.name = std::move(name);
    field.totalSize = 4;
    field.fieldNumber = number;
    return field;
}

inline StoredKey storedKey(std::uint8_t flags, std::vector<StoredKeyComponent> components = {}) {
    StoredKey key;
    key.flags = flags;
    key.components = std::move(components);
    return key;
}

// The table most tests use: NAME STRING(10), NUMBER LONG, CITY STRING(12), and its keys.
namespace sample {
constexpr std::uint8_t kNumberKey = 0;    // NUMBER, no duplicates
constexpr std::uint8_t kNameKey = 1;      // NAME, duplicates, case-insensitive
constexpr std::uint8_t kCityKey = 2;      // CITY descending: duplicates, optional
constexpr std::uint8_t kNameIndex = 3;    // NAME, build-only, duplicates
constexpr std::uint8_t kRuntimeIndex = 4; // run-time index (no components)
constexpr std::uint16_t kRecordLength = 26;

inline StoredDefinition definition() {
    StoredDefinition d;
    d.recordLength = kRecordLength;
    d.fields = {stringField(0, "T:NAME", 0, 10), longField(1, "T:NUMBER", 10),
                stringField(2, "T:CITY", 14, 12)};
    d.keys = {storedKey(0, {{1, 0}}), storedKey(keyflag::kDuplicates | keyflag::kNoCase, {{0, 0}}),
              storedKey(keyflag::kDuplicates | keyflag::kOptional, {{2, 1}}),
              storedKey(keyflag::kDuplicates | keyflag::kBuildOnly, {{0, 0}}),
              storedKey(keyflag::kDuplicates | keyflag::kBuildOnly | keyflag::kRunTimeIndex)};
    return d;
}

inline Bytes row(const std::string& name, std::int32_t number, const std::string& city) {
    Bytes r(kRecordLength, ' ');
    std::memcpy(r.data(), name.data(), std::min<std::size_t>(name.size(), 10));
    std::memcpy(r.data() + 10, &number, 4);
    std::memcpy(r.data() + 14, city.data(), std::min<std::size_t>(city.size(), 12));
    return r;
}
} // namespace sample

// A catalogue file held in memory with one table whose entries are made directly in the
// file's entry tree with the table layer's layouts: bookkeeping entries, data rows and the key
// entries an ADD would make, or none with a lowered rebuild mark as an APPEND leaves them.
// The file system in use can fail or stop at a chosen call (faulty).
class BuildTableFixture : public ::testing::Test {
protected:
    enum class Write { Add, Append };

    void SetUp() override { useTable(sample::definition()); }

    void useTable(StoredDefinition d, bool oemTable = false) {
        definition = std::move(d);
        oem = oemTable;
        keys.clear();
        for (const StoredKey& key : definition.keys) {
            KeyDescription description;
            ASSERT_TRUE(describeStoredKey(key, definition, description).ok());
            keys.push_back(description);
        }
        rowBuffer.assign(definition.recordLength, 0);
    }

    void openFile() {
        registry = std::make_unique<PhysicalFileRegistry>(faulty);
        const os::OpenMode mode =
            os::OpenMode::of(os::OpenMode::kReadWrite, os::OpenMode::kDenyWrite);
        const Status s = registry->acquire(path, mode, true, file);
        ASSERT_TRUE(s.ok()) << describe(s);
    }

    // Closes without committing anything pending (as a stopped process would).
    void dropFile() {
        registry.reset();
        file = nullptr;
    }

    // The process ends (stopped or crashed), unflushed writes are lost, and a new one opens.
    void crashAndReopen() {
        dropFile();
        fs.crash();
        faulty.clearFaults();
        openFile();
    }

    // Creates the table: its bookkeeping entries, all 0.
    void createTable() {
        if (!file) {
            openFile();
        }
        modify([&] {
            Status s = writeBookkeeping(file->tree(), tableId, entrykind::kTableItself, {});
            for (std::size_t k = 0; s && k < keys.size(); ++k) {
                s = writeBookkeeping(file->tree(), tableId, static_cast<std::uint8_t>(k), {});
            }
            return s;
        });
    }

    // One modifying operation around `change`, committed at its end.
    template <typename Change> Status modify(Change change) {
        Status s = file->beginOperation(true);
        if (s) {
            s = change();
        }
        if (!s) {
            file->discardChanges();
        }
        const Status ended = file->endOperation();
        EXPECT_TRUE(s.ok()) << describe(s);
        return s ? ended : s;
    }

    // Adds rows as ADD or APPEND leave them. Record ids follow the largest one so far.
    void write(Write how, const std::vector<Bytes>& newRows) {
        modify([&] {
            for (const Bytes& programRow : newRows) {
                if (Status s = writeRow(how, ++lastRecordId, programRow); !s) {
                    return s;
                }
            }
            return Status::success();
        });
    }

    Status writeRow(Write how, std::uint32_t recordId, const Bytes& programRow) {
        EntryTree& tree = file->tree();
        Bytes stored = programRow;
        if (oem) {
            convertRowToOem(definition.fields, stored);
        }
        if (Status s = tree.insert(makeEntry(dataRowKey({tableId, recordId}), stored)); !s) {
            return s;
        }
        rows[recordId] = programRow;
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const KeyDescription& key = keys[k];
            if (key.runtimeIndex()) {
                continue;
            }
            const auto number = static_cast<std::uint8_t>(k);
            BookkeepingValue book;
            if (Status s = readBookkeeping(tree, tableId, number, book); !s) {
                return s;
            }
            const bool deferred = key.buildOnly() || how == Write::Append;
            if (deferred) {
                if (book.second == 0 || book.second > recordId) {
                    book.second = recordId;
                }
            } else {
                std::optional<KeyEntry> entry;
                if (Status s = buildKeyEntry(key, collation, oem, {tableId, number}, programRow,
                                             recordId, entry);
                    !s) {
                    return s;
                }
                if (entry) {
                    if (Status s = tree.insert(makeEntry(entry->key, entry->value)); !s) {
                        return s;
                    }
                    ++book.count;
                }
            }
            if (Status s = writeBookkeeping(tree, tableId, number, book); !s) {
                return s;
            }
        }
        BookkeepingValue table;
        if (Status s = readBookkeeping(tree, tableId, entrykind::kTableItself, table); !s) {
            return s;
        }
        ++table.count;
        return writeBookkeeping(tree, tableId, entrykind::kTableItself, table);
    }

    // Changes a stored row's bytes without touching any key entry (a stale key).
    void overwriteRow(std::uint32_t recordId, const Bytes& programRow) {
        modify([&] {
            Bytes stored = programRow;
            if (oem) {
                convertRowToOem(definition.fields, stored);
            }
            rows[recordId] = programRow;
            return file->tree().replace(makeEntry(dataRowKey({tableId, recordId}), stored));
        });
    }

    BuildContext context() {
        BuildContext c(*file, tableId, definition, keys, collation, oem, rowBuffer);
        c.sorterOptions.temporaryDirectory = ::testing::TempDir();
        return c;
    }

    // Runs `build` inside one modifying operation, as the file interface does.
    template <typename Build> Status inWriteOperation(Build build) {
        if (Status s = file->beginOperation(true); !s) {
            return s;
        }
        const Status result = build();
        const Status ended = file->endOperation();
        return result ? ended : result;
    }

    // The entries of key `k` found in `source`, walked with its prefix searches.
    EntryMap entriesIn(KeyEntrySource& source, std::uint8_t k) {
        EntryMap found;
        const EntryBytes prefix = tableKindPrefix(tableId, k);
        std::optional<Entry> entry;
        Status s = source.firstWithPrefix(prefix, entry);
        while (s && entry && hasPrefix(entry->key(), prefix)) {
            found[Bytes(entry->key().begin(), entry->key().end())] =
                Bytes(entry->value().begin(), entry->value().end());
            const Bytes at(entry->key().begin(), entry->key().end());
            s = source.firstAfter(at, entry);
        }
        EXPECT_TRUE(s.ok()) << describe(s);
        return found;
    }

    EntryMap storedEntries(std::uint8_t k) {
        EXPECT_TRUE(file->beginOperation(false).ok());
        TreeEntrySource source(file->tree());
        EntryMap found = entriesIn(source, k);
        (void)file->endOperation();
        return found;
    }

    // What the rows give key `k` when computed one by one: every row's entry, and for a key
    // without duplicates only the lowest record id of each value. `accept` narrows the rows.
    template <typename Accept>
    EntryMap expectedEntries(std::uint8_t k, const KeyDescription& key, Accept accept) {
        EntryMap expected;
        for (const auto& [recordId, programRow] : rows) {
            if (!accept(recordId, programRow)) {
                continue;
            }
            std::optional<KeyEntry> entry;
            EXPECT_TRUE(
                buildKeyEntry(key, collation, oem, {tableId, k}, programRow, recordId, entry).ok());
            if (entry) {
                expected.emplace(entry->key, entry->value); // keeps the first (lowest id)
            }
        }
        return expected;
    }
    EntryMap expectedEntries(std::uint8_t k) {
        return expectedEntries(k, keys[k], [](std::uint32_t, const Bytes&) { return true; });
    }

    BookkeepingValue bookkeeping(std::uint8_t index) {
        BookkeepingValue value;
        EXPECT_TRUE(file->beginOperation(false).ok());
        const Status s = readBookkeeping(file->tree(), tableId, index, value);
        EXPECT_TRUE(s.ok()) << describe(s);
        (void)file->endOperation();
        return value;
    }

    // Every entry of the file, for proving that something left it alone.
    EntryMap allEntries() {
        EntryMap all;
        EXPECT_TRUE(file->beginOperation(false).ok());
        (void)file->tree().forEach([&](const Entry& e) {
            all[Bytes(e.key().begin(), e.key().end())] = Bytes(e.value().begin(), e.value().end());
            return true;
        });
        (void)file->endOperation();
        return all;
    }

    os::MemoryFileSystem fs;
    os::FaultyFileSystem faulty{fs};
    std::unique_ptr<PhysicalFileRegistry> registry;
    PhysicalFile* file = nullptr;
    std::string path = "/catalogue.shv";

    std::uint32_t tableId = 1;
    std::uint32_t lastRecordId = 1;
    StoredDefinition definition;
    std::vector<KeyDescription> keys;
    Collation collation = Collation::programDefault();
    bool oem = false;
    Bytes rowBuffer;
    std::map<std::uint32_t, Bytes> rows; // the rows in the program's character set
};

} // namespace shv::storage::test
