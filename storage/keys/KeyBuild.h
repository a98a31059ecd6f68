#pragma once

#include "storage/Status.h"
#include "storage/keys/Collation.h"
#include "storage/keys/KeyDescription.h"
#include "storage/keys/KeySorter.h"
#include "storage/table/StoredDefinition.h"
#include "storage/tree/PhysicalFile.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace shv::storage {

// Building a table's keys from its data rows (BUILD of the file, of one key, PACK).
//
// For each key to build:
//  1. Start at record id 1 with the full-build option, else at the key's rebuild mark; a mark
//     of 0 means the key is complete and nothing is done.
//  2. Build-only keys and full builds delete the key's entries of rows at or above the start
//     and count the entries left; other keys take their stored entry count.
//  3. Every data row at or above the start is read in record-id order into the row buffer
//     (converted from the OEM character set for OEM tables, as a read does); the rows an
//     optional key leaves out give no item, the others give (key value, record id) to a sorter
//     that may spill to temporary files.
//  4. The sorted items are inserted in key order; an item whose key part already has an entry
//     is not inserted, and for a key without duplicates, when that entry belongs to another
//     row, the item's record id is remembered as a skipped duplicate (the lowest one counts).
//     Whenever `commitPageThreshold` or more pages have changed, the count and a rebuild mark
//     of the start (or of a lower skipped duplicate) are stored and the file is committed, so
//     that an interrupted build starts again from the same point.
//  5. At the end the count is stored with the rebuild mark set to the lowest skipped
//     duplicate (0 when none) and the file is committed; a skipped duplicate fails the build
//     with error 40.
//
// A build cancelled from its progress callback stores the count and the rebuild mark it would
// store at a commit on the way (the start, or a lower skipped duplicate), commits, and fails
// with error 93: entries below the mark are exact, and the next BUILD completes the key.
//
// Any other failure (a sorter or file error, an internal failure) drops the file's changes since
// the last commit - the caller's own uncommitted changes of the operation too, so a caller that
// stores the collation entry first commits it first if it must stay - so the stored count and
// mark always match the entries; the caller marks the
// file damaged after an internal failure (error 90). buildKey commits at its end, so the
// operation the caller ends afterwards has nothing left to commit.

// How far a build is: `percent` of the work on this key. A stored key reports reading rows up
// to 50 and inserting entries up to 100; a run-time index, which only reads, up to 100.
struct BuildProgress {
    std::uint8_t keyNumber = 0;
    std::uint32_t percent = 0;
};

// Called each time the progress reaches the next multiple of the context's step; returning
// false cancels the build (error 93).
using BuildProgressCallback = std::function<bool(const BuildProgress&)>;

// Whether a row gets an entry (run-time indexes built with a filter). The row is the row
// buffer, in the program's character set.
using BuildFilter = std::function<bool(std::span<const std::uint8_t> row, std::uint32_t recordId)>;

// What a build works on. The file must be in write mode for buildKey and buildAllKeys (the
// caller has begun a modifying operation and ends it afterwards); a run-time index only reads.
struct BuildContext {
    BuildContext(PhysicalFile& physicalFile, std::uint32_t table,
                 const StoredDefinition& storedDefinition, std::span<const KeyDescription> keyList,
                 const Collation& tableCollation, bool oemTable, std::span<std::uint8_t> row)
        : file(physicalFile), tableId(table), definition(storedDefinition), keys(keyList),
          collation(tableCollation), oem(oemTable), rowBuffer(row) {}

    PhysicalFile& file;
    std::uint32_t tableId;
    // The table's stored definition: its record length and the fields the OEM conversion of a
    // row follows.
    const StoredDefinition& definition;
    // The table's keys in key-number order (index = key number).
    std::span<const KeyDescription> keys;
    const Collation& collation;
    bool oem;
    // The record buffer, at least the record length; it holds the last row read afterwards
    // (unchanged when no row was read). Shorter than the record length is error 47.
    std::span<std::uint8_t> rowBuffer;

    // The full-build option: start every key at record id 1.
    bool fullBuild = false;
    // Progress and cancelling; no calls while the step is 0 or the callback is empty.
    BuildProgressCallback progress;
    std::uint32_t progressStep = 0;
    // Rows a run-time index leaves out (ignored by stored keys).
    BuildFilter filter;
    // The sorter's memory budget and temporary directory.
    KeySorterOptions sorterOptions;
    // Commit on the way once this many pages have changed.
    std::size_t commitPageThreshold = 400;
};

// Builds one key. A key number beyond the key list is error 47; a run-time index cannot be
// built without its component text (error 76: see RuntimeIndex).
Status buildKey(BuildContext& context, std::uint8_t keyNumber);

// BUILD of the file: every key that is neither build-only nor a run-time index, in key-number
// order. A key that fails with error 40 keeps its mark and the remaining keys are still
// built (the result is then 40); any other failure stops at once.
Status buildAllKeys(BuildContext& context);

// Stores the collation in effect as the table's collation entry (BUILD of the file with the
// full-build option does this first). The file must be in write mode.
Status storeCollationEntry(EntryTree& tree, std::uint32_t tableId, const Collation& collation,
                           bool oem);

} // namespace shv::storage
