#pragma once

#include "reports/run/ReportProcedure.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace shv::reports {

// The user's names for the eighteen book fields, FIELD1 to FIELD18 (index 0 unused); the
// listings print them as headings and column captions.
using FieldCaptions = std::array<std::string, 19>;
// The default names (Title, Category, Author, ...).
FieldCaptions defaultFieldCaptions();

// The names of the seventeen sorted listings, in the order of the Reports menu.
std::vector<std::string_view> sortedListingNames();

// The listing of that name (JUSTCATEGORYREPORT, TITLEREPORT, ...) with the given captions; a
// procedure without a name when there is no such listing.
ReportProcedure sortedListing(std::string_view name, const FieldCaptions& captions);

} // namespace shv::reports
