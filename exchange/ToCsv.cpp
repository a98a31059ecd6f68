// TOCSV: a catalogue file into a new comma-delimited file, record by record in record order.
#include "exchange/AssignRecord.h"
#include "exchange/Conversions.h"
#include "exchange/ExchangeDeclarations.h"

namespace shv::exchange {

using storage::Status;
namespace error = storage::error;

namespace {
storage::os::OpenMode conversionOpenMode() {
    using storage::os::OpenMode;
    return OpenMode::of(OpenMode::kReadWrite, OpenMode::kDenyWrite); // 22h
}
} // namespace

TOCSV::TOCSV(storage::FileInterface& files, ConversionEvents events)
    : files_(files), events_(std::move(events)) {}

int TOCSV::CHECKERROR(std::string_view operation) {
    const int code = files_.lastError().ERRORCODE();
    if (code != error::kNone && error_.ok()) {
        error_ = ConversionError::fromLastError(files_.lastError(), operation);
    }
    return code;
}

void TOCSV::examine(std::string_view operation) {
    (void)CHECKERROR(operation);
}

ConversionResult TOCSV::run(const std::string& SOURCENAME, const std::string& TARGETNAME) {
    // 1. Clear the records.
    IN.clear();
    CSV.clear();
    COUNT = 0;
    error_ = {};
    // 3. The names (the dialog of step 2 is the caller's).
    CSVFILE = TARGETNAME;
    REEL1FILE = SOURCENAME;
    declareReelvarium1(REELVARIUM1, IN, REEL1FILE, false);
    declareReelCsv(REELCSV, CSV, CSVFILE, true);

    // 4. and 5. Open the catalogue, start at its first record, replace the text file.
    files_.open(REELVARIUM1, conversionOpenMode());
    if (CHECKERROR("OPEN") == 0) {
        files_.set(REELVARIUM1);
        files_.create(REELCSV);
        if (CHECKERROR("CREATE") == 0) {
            files_.open(REELCSV, conversionOpenMode());
            if (CHECKERROR("OPEN") == 0) {
                // 6. Defer the commits; the comma-delimited driver has no streaming (80).
                files_.stream(REELVARIUM1);
                files_.stream(REELCSV);
                if (events_.showWindow) {
                    events_.showWindow();
                }
                // 7. The loop.
                for (;;) {
                    const Status read = files_.next(REELVARIUM1);
                    if (read.error == error::kRecordNotAvailable) {
                        files_.flush(REELVARIUM1);
                        files_.flush(REELCSV);
                        examine("FLUSH");      // what the buffer still held
                        files_.build(REELCSV); // 80, not offered
                        break;
                    }
                    if (!read.ok()) {
                        examine("NEXT"); // a damaged source ends the loop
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
                    if (events_.showCount) {
                        events_.showCount(COUNT);
                    }
                }
            }
        }
    }
    // 9. Close both, also when not open (the error of that goes unread).
    files_.close(REELVARIUM1);
    const bool written = REELCSV.state.has(storage::statebit::kOpen);
    files_.close(REELCSV);
    if (written) {
        examine("CLOSE");
    }
    // 10.
    if (events_.closeWindow) {
        events_.closeWindow();
    }
    return {COUNT, error_};
}

} // namespace shv::exchange
