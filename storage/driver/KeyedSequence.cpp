// The engine driver: SET, RESET, NEXT, PREVIOUS, SKIP, BOF and EOF. NEXT and PREVIOUS find one
// entry from the sequence state with one tree search (first-after or last-before from the
// position), read its row and leave the sequence on that entry, so a walk over n rows costs
// n searches.
#include "storage/driver/KeyedDriver.h"
#include "storage/driver/TableEntries.h"
#include "storage/keys/KeyEntry.h"
#include "storage/keys/KeySearch.h"
#include "storage/tree/EntryOrder.h"

#include <algorithm>

namespace shv::storage {
namespace {

using Kind = Sequence::Kind;

bool allBlank(std::string_view position) {
    return std::all_of(position.begin(), position.end(), [](char c) { return c == ' '; });
}

bool isKeyKind(Kind kind) {
    return kind != Kind::FileStart && kind != Kind::FileFromRecord &&
           kind != Kind::PositionedFile && kind != Kind::None;
}

// The exact entry, else the neighbour in the direction.
Status exactOrNeighbour(KeyEntrySource& tree, Key key, bool forward, std::optional<Entry>& entry) {
    if (Status s = tree.find(key, entry); !s || entry) {
        return s;
    }
    return forward ? tree.firstAfter(key, entry) : tree.lastBefore(key, entry);
}

Status neighbour(KeyEntrySource& tree, Key key, bool forward, std::optional<Entry>& entry) {
    return forward ? tree.firstAfter(key, entry) : tree.lastBefore(key, entry);
}

Status firstOrLast(KeyEntrySource& tree, Key prefix, bool forward, std::optional<Entry>& entry) {
    return forward ? tree.firstWithPrefix(prefix, entry) : tree.lastWithPrefix(prefix, entry);
}

} // namespace

Status KeyedDriver::set(DeclaredFile& file, const SetRequest& request) {
    KeyedTable& table = *tableOf(file);
    Sequence sequence;
    sequence.key = request.key;
    const bool keyForm =
        request.form != SetRequest::Form::File && request.form != SetRequest::Form::FileFromRecord;
    if (keyForm && request.key < 0) {
        return Status::failure(error::kInvalidRecordDeclaration);
    }
    const auto recordId = request.recordId <= 0 ? 0u
                          : request.recordId > 0xFFFFFFFF
                              ? 0xFFFFFFFFu
                              : static_cast<std::uint32_t>(request.recordId);
    switch (request.form) {
    case SetRequest::Form::File:
        sequence.kind = Kind::FileStart;
        break;
    case SetRequest::Form::FileFromRecord:
        sequence.kind = recordId == 0 ? Kind::FileStart : Kind::FileFromRecord;
        break;
    case SetRequest::Form::FileFromKeyValue:
        sequence.kind = Kind::FileFromKeyValue;
        break;
    case SetRequest::Form::KeyOrder:
        sequence.kind = Kind::KeyStart;
        break;
    case SetRequest::Form::KeyFromKeyValue:
        sequence.kind = Kind::KeyFromKeyValue;
        break;
    case SetRequest::Form::KeyFromKeyValueAndRecord:
        sequence.kind = Kind::KeyFromKeyValueAndRecord;
        break;
    case SetRequest::Form::KeyFromRecord:
        sequence.kind = recordId == 0 ? Kind::KeyStart : Kind::KeyFromRecord;
        break;
    }
    sequence.recordId = recordId;
    if (sequence.kind == Kind::FileFromKeyValue || sequence.kind == Kind::KeyFromKeyValue ||
        sequence.kind == Kind::KeyFromKeyValueAndRecord) {
        if (Status s = keyValueOf(table, request.key, file.record, sequence.keyValue); !s) {
            return s;
        }
    }
    table.sequence = std::move(sequence);
    return Status::success();
}

Status KeyedDriver::reset(DeclaredFile& file, int key, std::string_view position) {
    KeyedTable& table = *tableOf(file);
    if (allBlank(position) || position.size() < kRecordIdSize) {
        return Status::failure(error::kRecordNotFound);
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(position.data());
    Sequence sequence;
    sequence.key = key;
    sequence.recordId = identifierFrom(std::span(bytes, kRecordIdSize));
    if (key == kFileOrder) {
        sequence.kind = Kind::FileFromRecord;
    } else {
        sequence.kind = Kind::KeyFromKeyValueAndRecord;
        sequence.keyValue.assign(bytes + kRecordIdSize, bytes + position.size());
    }
    table.sequence = std::move(sequence);
    return Status::success();
}

Status KeyedDriver::step(DeclaredFile& file, bool forward, bool read, bool& found) {
    found = false;
    KeyedTable& table = *tableOf(file);
    Sequence& seq = table.sequence;
    if (seq.kind == Kind::None) {
        return Status::failure(error::kRecordNotAvailable);
    }
    if (Status s = begin(table, false); !s) {
        return s;
    }
    TreeEntrySource tree(table.tree());
    const KindPrefixBytes rows = tableKindPrefixBytes(table.tableId, entrykind::kDataRow);
    for (;;) {
        std::optional<Entry> entry;
        Status s;
        if (!isKeyKind(seq.kind)) {
            // File order: the entry found is the data row itself. A walk forward finds it in
            // its page (no copy of the whole row on the way); `row` points at it until the
            // tree is used again.
            std::optional<EntrySpan> row;
            if (seq.kind == Kind::PositionedFile && forward) {
                s = table.tree().firstAfterSpan(seq.position, row);
            } else if (seq.kind == Kind::FileStart) {
                s = firstOrLast(tree, rows, forward, entry);
            } else if (seq.kind == Kind::FileFromRecord) {
                const DataRowKeyBytes key = dataRowKeyBytes({table.tableId, seq.recordId});
                s = exactOrNeighbour(tree, key, forward, entry);
                if (s.ok() && (!entry || !hasPrefix(entry->key(), rows))) {
                    s = tree.lastWithPrefix(rows, entry);
                }
            } else {
                s = neighbour(tree, seq.position, forward, entry);
            }
            if (!s) {
                return checked(table, s);
            }
            if (entry) {
                row = EntrySpan::of(*entry);
            }
            if (!row || !hasPrefix(row->key(), rows)) {
                seq = Sequence{};
                return Status::failure(error::kRecordNotAvailable);
            }
            const auto rowKey = parseDataRowKey(row->key());
            if (!rowKey) {
                return Status::failure(error::kInvalidDataFile);
            }
            // The row's key part (made again from its parts: the same 9 bytes), kept apart
            // because the read may use the tree (memos) and so move `row`.
            const DataRowKeyBytes position = dataRowKeyBytes(*rowKey);
            if (read) {
                // A row found in its page is looked up again there by the read, which copies
                // it once, straight into the read image.
                const Entry* copied = entry ? &*entry : nullptr;
                if (Status r = readRow(file, table, rowKey->recordId, found, copied); !r) {
                    return r;
                }
            }
            found = true;
            seq.kind = Kind::PositionedFile;
            seq.position.assign(position.begin(), position.end());
            seq.toFileOrder = false;
            return Status::success();
        }

        const std::size_t keyIndex = static_cast<std::size_t>(seq.key);
        const KeyDescription& description = table.keys[keyIndex];
        const KeyAddress address{table.tableId, static_cast<std::uint8_t>(seq.key)};
        const KindPrefixBytes keyPrefix = tableKindPrefixBytes(table.tableId, address.keyNumber);
        const bool dup = description.duplicates();
        const bool inTree = table.entriesInTree(seq.key);
        KeyEntrySource& entries = table.entriesOf(seq.key);
        // The key entry found: in its page for the walk forward over a stored key (it stays
        // valid until the tree is used again), else the copy in `entry`.
        std::optional<EntrySpan> keyEntry;
        std::optional<std::uint32_t> directRow;
        switch (seq.kind) {
        case Kind::KeyStart:
            s = firstOrLast(entries, keyRangeStart(address), forward, entry);
            break;
        case Kind::FileFromKeyValue:
        case Kind::KeyFromKeyValue: {
            const std::vector<std::uint8_t> key =
                forward ? forwardSearchKey(dup, address, seq.keyValue)
                        : backwardSearchKey(dup, address, seq.keyValue);
            s = exactOrNeighbour(entries, key, forward, entry);
            break;
        }
        case Kind::KeyFromKeyValueAndRecord:
            s = exactOrNeighbour(entries, keySearchKey(dup, address, seq.keyValue, seq.recordId),
                                 forward, entry);
            break;
        case Kind::KeyFromRecord: {
            std::optional<std::vector<std::uint8_t>> row;
            s = storedRow(table, seq.recordId, row);
            if (s.ok() && row) {
                std::vector<std::uint8_t> value;
                s = keyValueOf(table, seq.key, *row, value);
                if (s.ok()) {
                    const KeyEntry built = makeKeyEntry(dup, address, value, seq.recordId);
                    entry = makeEntry(built.key, built.value);
                    directRow = seq.recordId;
                }
            } else if (s.ok()) {
                s = entries.lastWithPrefix(keyRangeStart(address), entry);
            }
            break;
        }
        default:
            if (forward && inTree) {
                s = table.tree().firstAfterSpan(seq.position, keyEntry);
            } else {
                s = neighbour(entries, seq.position, forward, entry);
            }
            break;
        }
        if (!s) {
            return checked(table, s);
        }
        if (entry) {
            keyEntry = EntrySpan::of(*entry);
        }
        if (!keyEntry || !hasPrefix(keyEntry->key(), keyPrefix)) {
            seq = Sequence{};
            return Status::failure(error::kRecordNotAvailable);
        }
        const std::optional<std::uint32_t> recordId =
            directRow ? directRow : keyEntryRecordId(dup, keyEntry->key(), keyEntry->value());
        // The entry's key part, taken before the row is looked up (which moves `keyEntry`); it
        // becomes the position below.
        table.foundKey.assign(keyEntry->key().begin(), keyEntry->key().end());
        bool exists = false;
        if (recordId) {
            if (read) {
                // The read looks the row up and copies it from its page, once.
                if (Status r = readRow(file, table, *recordId, exists); !r) {
                    return r;
                }
            } else if (Status r = rowExists(table, *recordId, exists); !r) {
                return r; // SKIP, BOF and EOF only ask whether the row is there
            }
        }
        const bool toFileOrder = seq.kind == Kind::FileFromKeyValue || seq.toFileOrder;
        seq.position.swap(table.foundKey);
        seq.kind = Kind::PositionedKey;
        seq.toFileOrder = toFileOrder;
        if (!exists) {
            continue; // the entry's row is gone: move onto the entry and search again
        }
        found = true;
        if (toFileOrder) {
            const DataRowKeyBytes position = dataRowKeyBytes({table.tableId, *recordId});
            seq.kind = Kind::PositionedFile;
            seq.position.assign(position.begin(), position.end());
            seq.toFileOrder = false;
        }
        return Status::success();
    }
}

Status KeyedDriver::next(DeclaredFile& file) {
    bool found = false;
    return step(file, true, true, found);
}

Status KeyedDriver::previous(DeclaredFile& file) {
    bool found = false;
    return step(file, false, true, found);
}

Status KeyedDriver::skip(DeclaredFile& file, std::int32_t count) {
    KeyedTable& table = *tableOf(file);
    const bool forward = count >= 0;
    const std::int64_t steps = forward ? count : -static_cast<std::int64_t>(count);
    for (std::int64_t i = 0; i < steps; ++i) {
        const Sequence before = table.sequence;
        bool found = false;
        Status s = step(file, forward, false, found);
        if (s.error == error::kRecordNotAvailable) {
            table.sequence = before; // stop at the end
            break;
        }
        if (!s) {
            return s;
        }
    }
    releaseHold(table);
    table.current = 0;
    return Status::success();
}

Status KeyedDriver::atSequenceEnd(DeclaredFile& file, bool forward, bool& atEnd) {
    KeyedTable& table = *tableOf(file);
    Sequence before = table.sequence;
    bool found = false;
    Status s = step(file, forward, false, found);
    table.sequence = std::move(before);
    if (s.error == error::kRecordNotAvailable) {
        atEnd = true;
        return Status::success();
    }
    atEnd = !found;
    return s;
}

Status KeyedDriver::bof(DeclaredFile& file, bool& atEnd) {
    return atSequenceEnd(file, false, atEnd);
}

Status KeyedDriver::eof(DeclaredFile& file, bool& atEnd) {
    return atSequenceEnd(file, true, atEnd);
}

} // namespace shv::storage
