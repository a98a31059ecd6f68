/*
 * Opens a comma-delimited file just long enough to read its first record, switching the end of
 * record to a bare line feed beforehand if the leading text ends its lines so.
 */
#include "exchange/CsvFirstLine.h"

#include "exchange/CsvDriver.h"
#include "exchange/CsvLineEnds.h"
#include "exchange/ExchangeDeclarations.h"

namespace shv::exchange {

void matchLineEnds(storage::FileInterface& files, storage::DeclaredFile& REELCSV) {
    CsvFile* csv = CsvDriver::csvFileOf(REELCSV);
    std::span<const std::uint8_t> text;
    if (csv == nullptr || !csv->leadingText(text).ok())
        return; // the first NEXT meets and reports the same failure
    // Text without a line end outside quotes also keeps the end of record already set.
    if (firstLineEnd(text, csv->options().quote) != CsvLineEnd::LineFeed)
        return;
    std::string previous;
    files.send(REELCSV, "ENDOFRECORD=1,10", previous);
}

storage::Status readFirstLine(storage::FileInterface& files, const std::string& CSVFILE,
                              catalogue::BookRecord& CSV) {
    storage::DeclaredFile REELCSV;
    declareReelCsv(REELCSV, CSV, CSVFILE, false);
    CSV.clear();
    storage::Status status = files.open(REELCSV, kConversionOpenMode);
    if (status.ok()) {
        matchLineEnds(files, REELCSV);
        files.set(REELCSV);
        status = files.next(REELCSV);
    }
    // Tests the open bit, not status, so a failed read still closes the file.
    if (REELCSV.state.has(storage::statebit::kOpen)) {
        (void)files.close(REELCSV);
    }
    return status;
}

} // namespace shv::exchange
