#pragma once

#include "storage/driver/DeclaredFile.h"
#include "storage/driver/ReadImage.h"
#include "storage/keys/Collation.h"
#include "storage/keys/KeyDescription.h"
#include "storage/keys/KeyEntrySource.h"
#include "storage/keys/RuntimeIndex.h"
#include "storage/table/StoredDefinition.h"
#include "storage/table/TableAddress.h"
#include "storage/table/TableDeclaration.h"
#include "storage/tree/PhysicalFile.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace shv::storage {

// Where NEXT and PREVIOUS go from. The position is an entry key part: a data row key in file
// order, a key entry's key part in key order.
struct Sequence {
    enum class Kind {
        None,
        FileStart,
        FileFromRecord,
        FileFromKeyValue,
        KeyStart,
        KeyFromKeyValue,
        KeyFromKeyValueAndRecord,
        KeyFromRecord,
        PositionedFile,
        PositionedKey,
    };
    Kind kind = Kind::None;
    int key = -1;
    std::uint32_t recordId = 0;
    std::vector<std::uint8_t> keyValue;
    std::vector<std::uint8_t> position;
    // Walking a key to find the row of a file-order-from-key-value sequence: the row found
    // leaves the sequence in file order.
    bool toFileOrder = false;
};

// The engine driver's state of one open table.
class KeyedTable final : public DriverTable {
public:
    PhysicalFile* file = nullptr;
    std::uint32_t tableId = 0;
    TableAddress address;
    TableDeclaration usedLayout; // the program's declaration, or the stored layout
    const TableDeclaration* layout() const override { return &usedLayout; }
    StoredDefinition stored;
    std::vector<KeyDescription> keys;
    Collation collation = Collation::programDefault();
    bool oem = false;
    bool declaredOem = false;

    // The row as last read or written (program character set), and the raw memo blocks read
    // with it (for WATCH).
    ReadImage readImage;
    std::vector<std::vector<std::uint8_t>> memoImage;
    std::uint32_t current = 0; // 0: no current row
    bool readWithoutMemos = false;
    Sequence sequence;
    // Scratch of NEXT and PREVIOUS in key order: the key part of the entry found, kept while its
    // row is read and then swapped into the position (both keep their storage).
    std::vector<std::uint8_t> foundKey;

    std::optional<int> holdSeconds;
    std::uint32_t heldRecord = 0; // the record whose hold lock this table has (0: none)
    bool noMemoRequested = false;
    bool tableLocked = false;
    bool fullBuild = false;
    std::uint32_t progressStep = 0; // percent; 0 = no progress events
    bool building = false;
    bool closeRequested = false; // CLOSE from inside a build's progress event
    std::uint32_t operationsSinceCommit = 0;
    // One in-memory index per run-time index key (null for the other keys).
    std::vector<std::unique_ptr<RuntimeIndex>> runtimeIndexes;

    EntryTree& tree() { return file->tree(); }
    // Where a key's entries are found: the in-memory index of a run-time index, else the tree.
    KeyEntrySource& entriesOf(int key) {
        if (!entriesInTree(key)) {
            return *runtimeIndexes[static_cast<std::size_t>(key)];
        }
        if (!treeSource) {
            treeSource = std::make_unique<TreeEntrySource>(file->tree());
        }
        return *treeSource;
    }
    // Whether entriesOf(key) is the file's tree (else the key's in-memory index).
    bool entriesInTree(int key) const {
        const auto k = static_cast<std::size_t>(key);
        return key < 0 || k >= runtimeIndexes.size() || !runtimeIndexes[k];
    }
    bool runtimeIndexBuilt(std::size_t key) const {
        return key < runtimeIndexes.size() && runtimeIndexes[key] && runtimeIndexes[key]->built();
    }

private:
    std::unique_ptr<TreeEntrySource> treeSource;
};

} // namespace shv::storage
