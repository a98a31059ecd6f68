// FROMCSV: a comma-delimited file into a new catalogue, one record per line, keys built at the
// end.
#include "catalogue/BuildKeys.h"
#include "catalogue/RecordStamps.h"
#include "exchange/AssignRecord.h"
#include "exchange/Conversions.h"
#include "exchange/CsvDriver.h"
#include "exchange/CsvFirstLine.h"
#include "exchange/ExchangeDeclarations.h"
#include "exchange/ReplacedCatalogue.h"

#include <algorithm>
#include <map>

namespace shv::exchange {

using storage::Status;
namespace error = storage::error;

namespace {

// The build reports every percent of each key's work.
constexpr const char* kBuildProgressStep = "1";

} // namespace

bool FROMCSV::cancelRequested() {
    if (!cancelled_ && events_.cancelRequested && events_.cancelRequested()) {
        cancelled_ = true;
    }
    return cancelled_;
}

void FROMCSV::showShare(std::uint32_t percent) {
    if (events_.showShare) {
        events_.showShare(percent);
    }
}

void FROMCSV::showReadShare() {
    const CsvFile* csv = CsvDriver::csvFileOf(REELCSV);
    if (csv == nullptr || csv->fileSize() == 0) {
        return;
    }
    // The pointer is the current line's first byte (from 1): the lines before it are read.
    const std::uint64_t read = csv->pointer() == 0 ? 0 : csv->pointer() - 1;
    showShare(static_cast<std::uint32_t>(std::min<std::uint64_t>(read, csv->fileSize()) * 100 /
                                         csv->fileSize()));
}

void FROMCSV::buildCatalogue() {
    if (events_.building) {
        events_.building(); // the end takes long on a large catalogue
    }
    files_.flush(REELVARIUM1);
    (void)CHECKERROR("FLUSH"); // the commit of the appended records
    files_.flush(REELCSV);
    // Every key from the records. The build reports each percent of the work on each key it
    // has work for (all of them together while it reads the rows, then one after the other),
    // so that the window can show how far it is, serve its events and offer a cancel, which the
    // build honours by committing what it has made and failing with 93.
    std::map<int, std::uint32_t> keyPercent; // of the keys that have reported
    std::uint32_t shown = 0;
    storage::BuildRequest request;
    if (files_.setProperty(REELVARIUM1, "PROGRESS", 0, kBuildProgressStep).ok()) {
        request.progress = [&](int keyNumber, int percent) {
            keyPercent[keyNumber] = static_cast<std::uint32_t>(std::clamp(percent, 0, 100));
            std::uint32_t done = 0;
            for (const auto& [key, part] : keyPercent) {
                done += part;
            }
            shown = std::max(shown, done / static_cast<std::uint32_t>(keyPercent.size()));
            showShare(shown);
            return !cancelRequested();
        };
    }
    const Status s = files_.build(REELVARIUM1, request);
    if (cancelled_ && s.error == error::kBuildCancelled) {
        return;
    }
    if (CHECKERROR("BUILD") == 0) {
        built_ = true;
        showShare(100);
    }
}

void FROMCSV::describeMisfit() {
    const CsvFile* csv = CsvDriver::csvFileOf(REELCSV);
    if (csv == nullptr || !csv->misfit() || error_.code != error::kInvalidDataFile)
        return;
    const CsvFile::Misfit& misfit = *csv->misfit();
    error_.detail = "The value " + (misfit.text.empty() ? std::string() : misfit.text + " ") +
                    "in line " + std::to_string(misfit.line) + ", column " +
                    std::to_string(misfit.column) + " does not fit its field";
}

ConversionResult FROMCSV::run(const std::string& SOURCENAME, const std::string& TARGETNAME) {
    // 1. Clear the records.
    start();
    built_ = false;
    // 3. The names (the dialog of step 2 is the caller's).
    CSVFILE = SOURCENAME;
    REEL1FILE = TARGETNAME;
    declareReelCsv(REELCSV, CSV, CSVFILE, false);
    declareReelvarium1(REELVARIUM1, IN, REEL1FILE, true);

    // 4. and 5. Open the text file, start at its first byte, make the catalogue table. It is
    // made in a new file beside the target, which takes the target's place only once the
    // import has ended well: a cancel, a failure or a crash on the way leaves an existing
    // catalogue exactly as it was.
    ReplacedCatalogue made(files_);
    files_.open(REELCSV, kConversionOpenMode);
    if (CHECKERROR("OPEN") == 0) {
        matchLineEnds(files_, REELCSV);
        files_.set(REELCSV);
        if (made.begin(TARGETNAME, error_)) {
            declareReelvarium1(REELVARIUM1, IN, made.madeName(), true);
            files_.create(REELVARIUM1);
            if (CHECKERROR("CREATE") == 0) {
                files_.open(REELVARIUM1, kConversionOpenMode);
                if (CHECKERROR("OPEN") == 0) {
                    copyLines();
                }
            }
        }
    }
    // 9. Close both, also when not open (the error of that goes unread).
    const bool written = REELVARIUM1.state.has(storage::statebit::kOpen);
    files_.close(REELVARIUM1);
    if (written) {
        (void)CHECKERROR("CLOSE");
    }
    files_.close(REELCSV);
    // The failures of the new file are the target's to the user.
    if (!made.madePath().empty() && error_.file.starts_with(made.madePath())) {
        error_.file = REEL1FILE;
    }
    if (built_ && !cancelled_ && error_.ok()) {
        (void)made.takePlace(error_);
    } else {
        made.discard();
    }
    // 10.
    closeWindow();
    return finish();
}

void FROMCSV::copyLines() {
    // 6. Defer the commits; the comma-delimited driver has no streaming (80).
    files_.stream(REELVARIUM1);
    files_.stream(REELCSV);
    show();
    // A header record of its own first, when the caller keeps the first line as a book.
    if (header_) {
        IN = *header_;
        files_.append(REELVARIUM1);
        (void)CHECKERROR("APPEND");
    }
    // 7. The loop.
    while (error_.ok() && !cancelRequested()) {
        const Status read = files_.next(REELCSV);
        if (read.error == error::kRecordNotAvailable) {
            buildCatalogue();
            break;
        }
        if (!read.ok()) {
            (void)CHECKERROR("NEXT"); // an unreadable source ends the loop
            describeMisfit();
            break;
        }
        // APPEND leaves the keys to the BUILD at the end.
        ASSIGNRECORD(CSV, IN);
        // A spreadsheet's file lacks the list texts (or has them blank): without them the book
        // would be listed as a blank row.
        catalogue::fillBlankKeys(IN);
        // A book without stamps (a spreadsheet's line) enters the catalogue now, stamped as a
        // save of a new book from the window stamps it. Stamps the line carries travel as
        // stored, and a record without a title (the header record, or one the next load
        // purges) stays exactly as the line gives it.
        if (!IN.TITLE.isBlank() && !catalogue::hasStamps(IN)) {
            catalogue::stampSavedNewBook(IN, clock_());
        }
        files_.append(REELVARIUM1);
        if (CHECKERROR("APPEND") != 0) {
            break;
        }
        ++COUNT;
        showCount();
        showReadShare();
    }
}

} // namespace shv::exchange
