#pragma once

#include "reports/PageImages.h"
#include "reports/run/ReportProcedure.h"

#include <QSize>
#include <string_view>
#include <vector>

namespace shv::reports {

// The six label sheets, named after the stock numbers of the sheets, in the order of the
// Labels menu (AVERY5160, BUSINESSCARDS5371, ...).
std::vector<std::string_view> labelSheetNames();

// How far above the paper's bottom edge a printer can still print (thousandths of an inch):
// the usual unprintable margin of desktop printers, a quarter of an inch.
constexpr int kUnprintableBottom = 250;

// The label sheet of that name (letters as listed) for the given paper: one label per live
// book in title order, the labels filling each row of cells before the next row. The body is
// ended at the paper's printable bottom, so a row that would reach past it starts the next
// sheet instead of being cut off or printed into the margin no printer reaches. A procedure
// without a name when there is no such sheet.
ReportProcedure labelSheet(std::string_view name, QSize paper = kLetterPage,
                           int unprintableBottom = kUnprintableBottom);

} // namespace shv::reports
