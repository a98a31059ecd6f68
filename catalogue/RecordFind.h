#pragma once

#include "catalogue/BookRecord.h"
#include "catalogue/ListEntries.h"
#include "storage/Status.h"
#include "storage/driver/DeclaredFile.h"
#include "storage/driver/FileInterface.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace shv::catalogue {

// The caption of the find tab: Has "TEXT" (the text without trailing blanks).
std::string findCaption(std::string_view FINDSTRING);

// How far a search has come, for a progress display. `report` is called after every `every`
// records read with the number read so far (the header record counted) and the number the
// table holds (never below the number read); when it returns false the search stops there.
// Without `report` nothing is called.
struct FindProgress {
    std::size_t every = 512;
    std::function<bool(std::size_t done, std::size_t total)> report;
};

// The record-image search: visits the open table in record order, passing over the header
// record, and for every record whose MOV:DELETED is 0 looks for `FINDSTRING` (trailing blanks
// removed) in the record image, the whole 14516-byte record as stored, upper-cased first when
// `IGNORECASE` (the caller upper-cases FINDSTRING itself). A hit may span fields and match the
// stored bytes of numbers. Each hit goes into `hits` in ascending order of TAB:SORTKEY: the
// title-first text with KEYTYPE 1, or the author-first text with KEYTYPE 2 when the
// title-first text is blank. Returns the first failed read other than the end of the table.
// An empty FINDSTRING finds nothing. A search stopped by `progress` ends as a success with the
// hits found until then (its caller knows that it asked to stop).
storage::Status findBooks(storage::FileInterface& files, storage::DeclaredFile& REELVARIUM,
                          BookRecord& MOV, std::string_view FINDSTRING, bool IGNORECASE,
                          Queue<TabEntry>& hits, const FindProgress& progress = {});

// The find tab's entry of a hit: TAB:POINTER = `position`; TAB:SORTKEY the title-first text
// with KEYTYPE 1, or the author-first text with KEYTYPE 2 when the title-first text is blank.
TabEntry findHit(const BookRecord& MOV, RecordPosition position);

// Where the find text stands in one of the displayed book's marked fields.
struct FindMark {
    std::string_view control; // the field's entry control, "?MOV:AUTHOR"
    std::size_t start = 0;    // character position from 0
    std::size_t length = 0;
};

// The hit marks of the displayed book: for MOV:AUTHOR, LOCATION, EDITION, PUBLISHER, CONDITION,
// VALUE (in its shortest plain decimal form, 12.5), ISBN, COPYDATE, RATING, REVIEW, PRINTDATE,
// CUSTOM1 and CUSTOM2, in that order, the first occurrence of FINDSTRING (trailing blanks
// removed) in the field's text, upper-cased when IGNORECASE. The last mark is the one the
// window leaves focused.
std::vector<FindMark> findMarks(const BookRecord& MOV, std::string_view FINDSTRING,
                                bool IGNORECASE);

// A DECIMAL's shortest plain decimal text: "12.5", "-3", "0".
std::string shortestDecimalText(const Decimal72& value);

} // namespace shv::catalogue
