/*
 * Keeps the state both conversions share: start resets it for a run, CHECKERROR records a failure,
 * and the window calls do nothing when their event is empty.
 */
#include "exchange/Conversions.h"

namespace shv::exchange {

Conversion::Conversion(storage::FileInterface& files, ConversionEvents events)
    : files_(files), events_(std::move(events)) {}

int Conversion::CHECKERROR(std::string_view operation) {
    const int code = files_.lastError().ERRORCODE();
    // A later failure still returns its code but does not replace the first one.
    if (code != storage::error::kNone && error_.ok()) {
        error_ = ConversionError::fromLastError(files_.lastError(), operation);
    }
    return code;
}

void Conversion::start() {
    IN.clear();
    CSV.clear();
    COUNT = 0;
    error_ = {};
    cancelled_ = false;
}

void Conversion::show() const {
    if (events_.showWindow) {
        events_.showWindow();
    }
}

void Conversion::showCount() const {
    if (events_.showCount) {
        events_.showCount(COUNT);
    }
}

void Conversion::closeWindow() const {
    if (events_.closeWindow) {
        events_.closeWindow();
    }
}

} // namespace shv::exchange
