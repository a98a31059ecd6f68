/*
 * Works out in advance which saves a benchmark run makes and what its reads must then return. The
 * constructor first chains the edits in planSaves, then replays header, books and saves through
 * computeExpectations, which hashes each row's column values into the digests. Both steps report
 * failure through error_, and the expected results are complete only while it is empty.
 */
#include "bench/BenchPlan.h"

#include <unordered_map>

namespace shv::bench {

namespace {

std::uint64_t titleKeyHash(const ColumnValues& values) {
    static const std::size_t titleKey = columnOfField(catalogue::bookfield::TITLEKEY);
    RowHash hash;
    hash.text(values[titleKey].text);
    return hash.value();
}

} // namespace

bool textColumnsContain(const ColumnValues& values, std::string_view needle) {
    const auto& columns = bookColumns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].kind == ColumnKind::Text &&
            values[i].text.find(needle) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

BenchPlan::BenchPlan(const BookGenerator& generator, std::uint32_t books, std::uint32_t saves)
    : generator_(generator), books_(books) {
    if (books == 0) {
        error_ = "the collection needs at least one book";
        return;
    }
    planSaves(saves);
    if (error_.empty()) {
        computeExpectations();
    }
}

void BenchPlan::planSaves(std::uint32_t saves) {
    saves_.resize(saves);
    // The current version of every book saved so far; the others are as generated.
    std::unordered_map<std::uint32_t, std::size_t> lastSave;
    catalogue::BookRecord current;
    for (std::uint32_t k = 0; k < saves; ++k) {
        // The vector already has its full size, so this reference and the index kept in lastSave
        // stay good.
        PlannedSave& save = saves_[k];
        save.book = generator_.saveTarget(k, books_);
        const auto previous = lastSave.find(save.book);
        if (previous == lastSave.end()) {
            generator_.book(save.book, current);
        } else {
            // Edits build on each other: if saves 0 and 2 both pick book 5, save 2 starts from the
            // record save 0 left, not from the generated book.
            current = saves_[previous->second].record;
        }
        generator_.edit(current, k, save.record);
        lastSave[save.book] = k;
    }
    // Views are taken once the records stay where they are.
    for (PlannedSave& save : saves_) {
        if (!extractColumns(save.record, save.columns)) {
            error_ = "an edited book has an amount that is not a packed decimal";
            return;
        }
    }
}

void BenchPlan::computeExpectations() {
    // Widened before adding, so the largest 32-bit book count cannot wrap to 0. With 1000 books
    // and 200 saves the three counts are 1001, 1201 and 1200.
    expected_.importedRows = std::uint64_t{books_} + 1;
    expected_.savedRows = expected_.importedRows + saves_.size();
    expected_.titleKeyEntries = expected_.savedRows - 1;

    // Which save leaves each saved book's live version.
    std::unordered_map<std::uint32_t, std::size_t> lastSave;
    for (std::size_t k = 0; k < saves_.size(); ++k) {
        lastSave[saves_[k].book] = k;
    }

    const std::string_view needle = BookGenerator::kFindNeedle;
    catalogue::BookRecord record;
    ColumnValues values;
    // Deleted rows count in allRows alone. The result is false only when a live row's columns and
    // its record image disagree about the needle.
    auto addRow = [&](const catalogue::BookRecord& row, const ColumnValues& rowValues) {
        expected_.allRows.add(rowHash(rowValues));
        if (row.DELETED != 0) {
            return true;
        }
        expected_.liveRows.add(rowHash(rowValues));
        const bool columnHit = textColumnsContain(rowValues, needle);
        catalogue::ChangeRecord image;
        image.copyFrom(row);
        const bool imageHit = image.text().find(needle) != std::string_view::npos;
        if (columnHit != imageHit) {
            return false;
        }
        if (columnHit) {
            expected_.findHits.add(titleKeyHash(rowValues));
        }
        return true;
    };

    generator_.header(record);
    if (!extractColumns(record, values)) {
        error_ = "the header record has an amount that is not a packed decimal";
        return;
    }
    // Added directly because addRow would also count an unmarked header among the live books.
    expected_.allRows.add(rowHash(values));
    for (std::uint32_t book = 0; book < books_; ++book) {
        generator_.book(book, record);
        if (lastSave.count(book) != 0) {
            // Marked before extraction, since extractColumns copies numbers out and would miss a
            // later change.
            record.DELETED = 1; // superseded by its first save
        }
        if (!extractColumns(record, values) || !addRow(record, values)) {
            error_ = "book " + std::to_string(book) +
                     " would be found differently in the record image and in its text columns";
            return;
        }
    }
    for (std::size_t k = 0; k < saves_.size(); ++k) {
        // A copy, so that the mark below leaves the planned save itself undeleted.
        catalogue::BookRecord row = saves_[k].record;
        if (lastSave[saves_[k].book] != k) {
            row.DELETED = 1; // superseded by a later save of the same book
        }
        if (!extractColumns(row, values) || !addRow(row, values)) {
            error_ = "save " + std::to_string(k) +
                     " would be found differently in the record image and in its text columns";
            return;
        }
    }
}

} // namespace shv::bench
