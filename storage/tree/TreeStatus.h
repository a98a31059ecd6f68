#pragma once

// Status numbers of the entry tree, the page cache, the commit log and the transactions. They
// travel as Status::corrupt(n): error 90 with the number as its status.
namespace shv::storage::treestatus {

constexpr int kEntryLinksInconsistent = 300; // a page's entries or child links contradict the tree
constexpr int kDuplicateKey = 706;
constexpr int kMissingEntry = 780;
constexpr int kEntryTooLong = 824;
constexpr int kRootNotRefreshed = 1013;
constexpr int kLengthNotRefreshed = 1143;
constexpr int kIdentifierNotWriteMode = 1163;
constexpr int kIdentifierNotRefreshed = 1164;
constexpr int kIdentifiersExhausted = 1173;
constexpr int kInsertNotWriteMode = 1194;
constexpr int kDeleteNotWriteMode = 1203;
constexpr int kSplitSingleEntry = 1364;
constexpr int kPageInNoZone = 1735;
constexpr int kMovePageEmpty = 1891;
constexpr int kMoveSeparatorMissing = 1894;
constexpr int kShortRead = 2172;
constexpr int kTooManyControlFiles = 2183;
constexpr int kReadLengthNotGranule = 2272;
constexpr int kReadFailed = 2277;
constexpr int kWriteLengthNotGranule = 2286;

} // namespace shv::storage::treestatus
