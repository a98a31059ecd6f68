#pragma once

#include "catalogue/BookRecord.h"
#include "catalogue/DayNumber.h"
#include "catalogue/OperationError.h"
#include "storage/Status.h"
#include "storage/driver/DeclaredFile.h"
#include "storage/driver/FileInterface.h"
#include "storage/os/OsFile.h"

#include <string>
#include <string_view>

namespace shv::catalogue {

// How the catalogue opens its file: read and write, others may only read (22h).
constexpr storage::os::OpenMode kCatalogueOpenMode =
    storage::os::OpenMode::of(storage::os::OpenMode::kReadWrite, storage::os::OpenMode::kDenyWrite);

// Binds `declared` as the book table REELVARIUM (prefix MOV) over the record buffer `MOV`,
// named by `REELVARIUMFILE`; the declaration carries the create attribute.
void declareReelvarium(storage::DeclaredFile& declared, BookRecord& MOV,
                       const std::string& REELVARIUMFILE);

// Fills the record buffer with the header record, the first record of every catalogue: every
// field cleared except the created stamp (`stamp`, normally today and now) and the changed
// stamp, which equals it.
void makeHeaderRecord(BookRecord& MOV, const LocalStamp& stamp);

// The captions under which the create steps report a failure.
inline constexpr std::string_view kCantCreateFile = "Can't Create File";
inline constexpr std::string_view kCantOpenNewFile = "Can't Open New File";
inline constexpr std::string_view kCantAddFirstRecord = "Can't Add First Record";

// What the create steps left: the failed steps under their captions ("Can't Create File",
// "Can't Open New File", "Can't Add First Record") and the outcome of the closing CLOSE.
struct CreateOutcome {
    CheckedErrors errors;
    storage::Status closed;
    bool ok() const { return errors.empty() && closed.ok(); }
};

// The create steps of a new catalogue on the closed table `REELVARIUM` (bound to `MOV`): CREATE,
// OPEN in mode 22h, ADD the header record stamped `stamp`, CLOSE. A failed step is noted under
// its caption and the steps go on, as the window's error report lets them.
CreateOutcome createCatalogueFile(storage::FileInterface& files, storage::DeclaredFile& REELVARIUM,
                                  BookRecord& MOV, const LocalStamp& stamp = localNow());

} // namespace shv::catalogue
