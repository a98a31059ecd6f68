// FROMCSV: a comma-delimited file into a new catalogue, one record per line, keys built at the
// end.
#include "catalogue/BuildKeys.h"
#include "exchange/AssignRecord.h"
#include "exchange/Conversions.h"
#include "exchange/CsvDriver.h"
#include "exchange/CsvFirstLine.h"
#include "exchange/ExchangeDeclarations.h"

namespace shv::exchange {

using storage::Status;
namespace error = storage::error;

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
    // 3. The names (the dialog of step 2 is the caller's).
    CSVFILE = SOURCENAME;
    REEL1FILE = TARGETNAME;
    declareReelCsv(REELCSV, CSV, CSVFILE, false);
    declareReelvarium1(REELVARIUM1, IN, REEL1FILE, true);

    // 4. and 5. Open the text file, start at its first byte, replace the catalogue table.
    files_.open(REELCSV, kConversionOpenMode);
    if (CHECKERROR("OPEN") == 0) {
        matchLineEnds(files_, REELCSV);
        files_.set(REELCSV);
        files_.create(REELVARIUM1);
        if (CHECKERROR("CREATE") == 0) {
            files_.open(REELVARIUM1, kConversionOpenMode);
            if (CHECKERROR("OPEN") == 0) {
                // 6. Defer the commits; the comma-delimited driver has no streaming (80).
                files_.stream(REELVARIUM1);
                files_.stream(REELCSV);
                show();
                // A header record of its own first, when the caller keeps the first line as
                // a book.
                if (header_) {
                    IN = *header_;
                    files_.append(REELVARIUM1);
                    (void)CHECKERROR("APPEND");
                }
                // 7. The loop.
                while (error_.ok()) {
                    const Status read = files_.next(REELCSV);
                    if (read.error == error::kRecordNotAvailable) {
                        if (events_.building) {
                            events_.building(); // the end takes long on a large catalogue
                        }
                        files_.flush(REELVARIUM1);
                        (void)CHECKERROR("FLUSH"); // the commit of the appended records
                        files_.flush(REELCSV);
                        files_.build(REELVARIUM1); // every key from the records
                        (void)CHECKERROR("BUILD");
                        break;
                    }
                    if (!read.ok()) {
                        (void)CHECKERROR("NEXT"); // an unreadable source ends the loop
                        describeMisfit();
                        break;
                    }
                    // APPEND leaves the keys to the BUILD at the end.
                    ASSIGNRECORD(CSV, IN);
                    // A spreadsheet's file lacks the list texts (or has them blank): without
                    // them the book would be listed as a blank row.
                    catalogue::fillBlankKeys(IN);
                    files_.append(REELVARIUM1);
                    if (CHECKERROR("APPEND") != 0) {
                        break;
                    }
                    ++COUNT;
                    showCount();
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
    // 10.
    closeWindow();
    return finish();
}

} // namespace shv::exchange
