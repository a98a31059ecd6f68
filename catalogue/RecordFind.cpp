/*
 * Searches the open table for a text and prepares what the find tab shows. findBooks reads the
 * records one by one into MOV, compares raw record bytes and adds the entry built by findHit to a
 * sorted list. findMarks works on a single record and compares field texts instead, so a hit
 * through the title or across two fields may get no mark. Both upper-case only the searched side,
 * so an ignore-case search needs a FINDSTRING that is already upper-cased.
 */
#include "catalogue/RecordFind.h"

#include "catalogue/CatalogueLoad.h"
#include "catalogue/UpperCase.h"
#include "storage/driver/FileDriver.h"
#include "storage/table/Blanks.h"

#include <algorithm>
#include <cstring>
#include <string.h> // memmem

namespace shv::catalogue {

std::string findCaption(std::string_view FINDSTRING) {
    return "Has \"" + std::string(storage::withoutTrailingBlanks(FINDSTRING)) + "\"";
}

storage::Status findBooks(storage::FileInterface& files, storage::DeclaredFile& REELVARIUM,
                          BookRecord& MOV, std::string_view FINDSTRING, bool IGNORECASE,
                          Queue<TabEntry>& hits, const FindProgress& progress) {
    const std::string_view needle = storage::withoutTrailingBlanks(FINDSTRING);
    // memmem finds an empty needle in any buffer, so without this return every undeleted record
    // would become a hit.
    if (needle.empty()) {
        return storage::Status::success();
    }
    std::string image;
    if (IGNORECASE) {
        image.resize(kBookRecordSize);
    }
    std::uint32_t total = 0;
    if (progress.report) {
        (void)files.records(REELVARIUM, storage::kFileOrder, total);
    }
    // Keeps the modulus below from dividing by 0.
    const std::size_t every = std::max<std::size_t>(progress.every, 1);
    std::size_t done = 0;
    files.set(REELVARIUM);
    storage::Status read = files.next(REELVARIUM); // the header record
    while (read.ok()) {
        // Counts the record read last, the header on the first pass and deleted ones too. With
        // `every` at 512 the first report comes after the header and 511 further records.
        ++done;
        // Another program may have added books since the count was taken.
        if (progress.report && done % every == 0 &&
            !progress.report(done, std::max<std::size_t>(done, total))) {
            return storage::Status::success();
        }
        read = files.next(REELVARIUM);
        if (!read.ok() || MOV.DELETED != 0) {
            // After a failed read this leads back to the loop condition, which ends the loop with
            // `read` still holding the error.
            continue;
        }
        const void* searched = recordBytes(MOV).data();
        if (IGNORECASE) {
            // Upper-casing changes bytes of numeric fields as well, so it works on a copy and
            // findHit still sees MOV as stored.
            std::memcpy(image.data(), searched, kBookRecordSize);
            upperWindows1252InPlace(image);
            searched = image.data();
        }
        if (::memmem(searched, kBookRecordSize, needle.data(), needle.size()) == nullptr) {
            continue;
        }
        hits.buffer() = findHit(MOV, currentPosition(files, REELVARIUM));
        if (hits.add(&TabEntry::SORTKEY) != QueueStatus::Ok) {
            return storage::Status::failure(storage::error::kInsufficientMemory);
        }
    }
    return read.error == storage::error::kRecordNotAvailable ? storage::Status::success() : read;
}

TabEntry findHit(const BookRecord& MOV, RecordPosition position) {
    TabEntry TAB;
    TAB.POINTER = position;
    if (!MOV.TITLEKEY.isBlank()) {
        TAB.SORTKEY = MOV.TITLEKEY.view();
        TAB.KEYTYPE = 1;
    } else {
        // Not tested for blank: a record with both keys blank still gets an entry, with a blank
        // SORTKEY.
        TAB.SORTKEY = MOV.AUTHORKEY.view();
        TAB.KEYTYPE = 2;
    }
    return TAB;
}

std::string shortestDecimalText(const Decimal72& value) {
    const Result<Decimal> decimal = value.get();
    if (!decimal.ok()) {
        return {};
    }
    std::string text = decimal->toText();
    // Zeros go only after a decimal point: "12.50" becomes "12.5" and "3.00" becomes "3", while
    // "100" stays.
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') {
            text.pop_back();
        }
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    return text == "-0" ? "0" : text;
}

std::vector<FindMark> findMarks(const BookRecord& MOV, std::string_view FINDSTRING,
                                bool IGNORECASE) {
    const std::string_view needle = storage::withoutTrailingBlanks(FINDSTRING);
    std::vector<FindMark> marks;
    if (needle.empty()) {
        return marks;
    }
    // Takes the text by value, so upper-casing leaves the record alone.
    const auto mark = [&](std::string_view control, std::string text) {
        if (IGNORECASE) {
            upperWindows1252InPlace(text);
        }
        const std::size_t at = text.find(needle);
        if (at != std::string::npos) {
            marks.push_back({control, at, needle.size()});
        }
    };
    mark("?MOV:AUTHOR", MOV.AUTHOR.text());
    mark("?MOV:LOCATION", MOV.LOCATION.text());
    mark("?MOV:EDITION", MOV.EDITION.text());
    mark("?MOV:PUBLISHER", MOV.PUBLISHER.text());
    mark("?MOV:CONDITION", MOV.CONDITION.text());
    mark("?MOV:VALUE", shortestDecimalText(MOV.VALUE));
    mark("?MOV:ISBN", MOV.ISBN.text());
    mark("?MOV:COPYDATE", MOV.COPYDATE.text());
    mark("?MOV:RATING", MOV.RATING.text());
    mark("?MOV:REVIEW", MOV.REVIEW.text());
    mark("?MOV:PRINTDATE", MOV.PRINTDATE.text());
    mark("?MOV:CUSTOM1", MOV.CUSTOM1.text());
    mark("?MOV:CUSTOM2", MOV.CUSTOM2.text());
    return marks;
}

} // namespace shv::catalogue
