// TOCSV: a catalogue file into a new comma-delimited file, record by record in record order.
#include "exchange/AssignRecord.h"
#include "exchange/Conversions.h"
#include "exchange/ExchangeDeclarations.h"

namespace shv::exchange {

using storage::Status;
namespace error = storage::error;

ConversionResult TOCSV::run(const std::string& SOURCENAME, const std::string& TARGETNAME) {
    // 1. Clear the records.
    start();
    // 3. The names (the dialog of step 2 is the caller's).
    CSVFILE = TARGETNAME;
    REEL1FILE = SOURCENAME;
    declareReelvarium1(REELVARIUM1, IN, REEL1FILE, false);
    declareReelCsv(REELCSV, CSV, CSVFILE, true);

    // 4. and 5. Open the catalogue, start at its first record, replace the text file.
    files_.open(REELVARIUM1, kConversionOpenMode);
    if (CHECKERROR("OPEN") == 0) {
        files_.set(REELVARIUM1);
        files_.create(REELCSV);
        if (CHECKERROR("CREATE") == 0) {
            files_.open(REELCSV, kConversionOpenMode);
            if (CHECKERROR("OPEN") == 0) {
                // 6. Defer the commits; the comma-delimited driver has no streaming (80).
                files_.stream(REELVARIUM1);
                files_.stream(REELCSV);
                show();
                // 7. The loop.
                for (;;) {
                    const Status read = files_.next(REELVARIUM1);
                    if (read.error == error::kRecordNotAvailable) {
                        files_.flush(REELVARIUM1);
                        files_.flush(REELCSV);
                        (void)CHECKERROR("FLUSH"); // what the buffer still held
                        files_.build(REELCSV);     // 80, not offered
                        break;
                    }
                    if (!read.ok()) {
                        (void)CHECKERROR("NEXT"); // a damaged source ends the loop
                        break;
                    }
                    if (events_.exclamation) {
                        events_.exclamation();
                    }
                    ASSIGNRECORD(IN, CSV);
                    files_.append(REELCSV);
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
    files_.close(REELVARIUM1);
    const bool written = REELCSV.state.has(storage::statebit::kOpen);
    files_.close(REELCSV);
    if (written) {
        (void)CHECKERROR("CLOSE");
    }
    // 10.
    closeWindow();
    return finish();
}

} // namespace shv::exchange
