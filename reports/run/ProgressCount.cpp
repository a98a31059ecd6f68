/*
 * Turns the count of books read into a percentage and reports when the shown figure has to change.
 */
#include "reports/run/ProgressCount.h"

#include "catalogue/Picture.h"

#include <algorithm>

namespace shv::reports {

bool ProgressCount::countRecord() {
    ++RECORDSPROCESSED;
    if (PERCENTPROGRESS == 100) {
        return false;
    }
    // Integer division rounds down: the 4th book gives 400 / 500 = 0 and returns false, the 5th
    // gives 1 and returns true.
    const std::int64_t percent =
        static_cast<std::int64_t>(RECORDSPROCESSED) * 100 / RECORDSTOPROCESS;
    PERCENTPROGRESS = static_cast<std::uint8_t>(std::min<std::int64_t>(percent, 100));
    if (PERCENTPROGRESS == THERMOMETER) {
        return false;
    }
    THERMOMETER = PERCENTPROGRESS;
    return true;
}

QString ProgressCount::percentText(int percent) {
    static const catalogue::NumberPicture picture = catalogue::numberPicture("N3").value();
    return QString::fromStdString(catalogue::formatNumber(picture, std::int64_t{percent})) +
           QStringLiteral("% Completed");
}

} // namespace shv::reports
