#pragma once

// Status numbers of the container's internal consistency failures (reported as error 90 through
// Status::corrupt). The numbers are fixed by the file format's error table.
namespace shv::storage::fault {

constexpr int kLiteralOverrun = 522;      // unpacking: a literal group overruns the page
constexpr int kRepeatOverrun = 530;       // unpacking: a repeat group overruns the page
constexpr int kEntryTooLong = 824;        // an entry longer than 15093 bytes
constexpr int kStoredSizeMismatch = 1477; // a page's stored size does not match its zone
constexpr int kEntriesMisframed = 1602;   // a page's entries do not end at its expanded size
constexpr int kEstimateTooSmall = 1659;   // a page's expanded size exceeds its size estimate
constexpr int kPageTooLarge = 1678;       // a page image would exceed 15104 bytes
constexpr int kNoZone = 1735;             // a page number lies in no zone
constexpr int kShiftTooLarge = 1781;      // a zone shift larger than the zone's page size

} // namespace shv::storage::fault
