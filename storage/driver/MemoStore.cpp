/*
 * Keeps a row's memos as numbered blocks in the entry tree, keyed by table id, record id, memo
 * number and block number. Writing loads the stored blocks, compares them with the blocks cut from
 * the new data and hands only the differences to the EntryChanges; reading joins the stored blocks
 * back into buffers. Memos are matched by position: element m of the caller's vector belongs to
 * table.stored.memos[m].
 */
#include "storage/driver/MemoStore.h"

#include "storage/driver/TableEntries.h"
#include "storage/table/MemoBlocks.h"
#include "storage/table/MemoConversion.h"

namespace shv::storage {
namespace {

// Collects one memo's blocks in key order, with their bytes copied out of the visited entries.
// Entries whose key does not parse as a memo block key are left out.
Status storedBlocks(KeyedTable& table, std::uint32_t recordId, std::uint8_t memo,
                    std::vector<NumberedMemoBlock>& blocks) {
    blocks.clear();
    const EntryBytes prefix = memoPrefix(table.tableId, recordId, memo);
    return forEachWithPrefix(table.tree(), prefix, [&](const Entry& e) {
        if (auto key = parseMemoBlockKey(e.key())) {
            blocks.push_back({key->blockNumber, {e.value().begin(), e.value().end()}});
        }
        return true;
    });
}

} // namespace

// Stops at the first failure, when changes for earlier memos may already have been handed to
// `changes`.
Status writeRowMemos(KeyedTable& table, EntryChanges& changes, std::uint32_t recordId,
                     const std::vector<std::vector<std::uint8_t>>& memos) {
    for (std::size_t m = 0; m < table.stored.memos.size() && m < memos.size(); ++m) {
        const StoredMemo& memo = table.stored.memos[m];
        std::vector<std::uint8_t> data = memos[m];
        // A text memo is cut to its declared size before conversion and splitting; a blob keeps
        // the length the caller gave.
        if (!memo.isBlob() && data.size() > memo.size) {
            data.resize(memo.size);
        }
        if (table.oem) {
            convertMemoToOem(memo, data);
        }
        std::vector<MemoBlock> after;
        if (memo.isBlob()) {
            if (Status s = blobBlocks(data, after); !s) {
                return s;
            }
        } else {
            after = memoBlocks(data);
        }
        const auto memoNumber = static_cast<std::uint8_t>(m);
        std::vector<NumberedMemoBlock> found;
        if (Status s = storedBlocks(table, recordId, memoNumber, found); !s) {
            return s;
        }
        // memoBlockChanges compares by position, so the stored blocks are laid out by block
        // number. With blocks 0 and 2 found, `before` has three elements and element 1 stays
        // empty.
        std::vector<MemoBlock> before;
        for (const NumberedMemoBlock& block : found) {
            if (before.size() <= block.number) {
                before.resize(std::size_t{block.number} + 1);
            }
            before[block.number] = block.bytes;
        }
        const MemoBlockChanges delta = memoBlockChanges(before, after);
        for (std::uint16_t number : delta.deletes) {
            const EntryBytes key = memoBlockKey({table.tableId, recordId, memoNumber, number});
            // A removal is requested only for a key the tree holds, because a number in `before`
            // may be a gap without an entry.
            std::optional<Entry> existing;
            if (Status s = table.tree().find(key, existing); !s) {
                return s;
            }
            if (existing) {
                if (Status s = changes.remove(key); !s) {
                    return s;
                }
            }
        }
        for (std::uint16_t number : delta.writes) {
            const EntryBytes key = memoBlockKey({table.tableId, recordId, memoNumber, number});
            if (Status s = changes.put(makeEntry(key, after[number])); !s) {
                return s;
            }
        }
    }
    return Status::success();
}

Status readRowMemos(KeyedTable& table, std::uint32_t recordId,
                    std::vector<std::vector<std::uint8_t>>& memos) {
    // If a later memo fails, the buffers before it are already replaced.
    memos.resize(table.stored.memos.size());
    for (std::size_t m = 0; m < table.stored.memos.size(); ++m) {
        const StoredMemo& memo = table.stored.memos[m];
        std::vector<NumberedMemoBlock> found;
        if (Status s = storedBlocks(table, recordId, static_cast<std::uint8_t>(m), found); !s) {
            return s;
        }
        std::vector<std::uint8_t> data;
        Status joined = memo.isBlob() ? joinBlob(found, data) : joinMemo(found, memo.size, data);
        if (!joined) {
            return joined;
        }
        // Conversion runs on the joined memo, mirroring the write path, which converts before
        // splitting.
        if (table.oem) {
            convertMemoFromOem(memo, data);
        }
        memos[m] = std::move(data);
    }
    return Status::success();
}

Status deleteRowMemos(KeyedTable& table, EntryChanges& changes, std::uint32_t recordId) {
    const EntryBytes prefix = rowMemoPrefix(table.tableId, recordId);
    // The keys are copied first and removed after the walk, since a forEachWithPrefix visitor may
    // change the tree only outside the range being walked.
    std::vector<std::vector<std::uint8_t>> keys;
    if (Status s = forEachWithPrefix(table.tree(), prefix,
                                     [&](const Entry& e) {
                                         keys.emplace_back(e.key().begin(), e.key().end());
                                         return true;
                                     });
        !s) {
        return s;
    }
    for (const auto& key : keys) {
        if (Status s = changes.remove(key); !s) {
            return s;
        }
    }
    return Status::success();
}

} // namespace shv::storage
