#pragma once

#include "catalogue/ActiveList.h"
#include "catalogue/BookRecord.h"
#include "catalogue/ListEntries.h"
#include "catalogue/OperationError.h"
#include "storage/Status.h"
#include "storage/driver/DeclaredFile.h"
#include "storage/driver/FileInterface.h"

#include <cstdint>
#include <functional>

namespace shv::catalogue {

// INSERTQUEUE: adds the book in the record buffer, stored at `position`, to ALLQUEUE: its
// category, position, title-first and author-first texts, in ascending order of the
// author-first text when the list is sorted by author (LISTBYSTARS 1), else of the title-first
// text.
QueueStatus INSERTQUEUE(CatalogueLists& lists, const BookRecord& MOV, RecordPosition position,
                        bool LISTBYSTARS);

// Adds a category or an author to its list in ascending order unless it is blank or the list
// already holds an equal entry. Comparisons are exact: "Poetry" and "poetry" are two entries.
// `inserted` (when given) tells whether a new entry was made.
QueueStatus addCategory(CatalogueLists& lists, const FixedString<80>& category,
                        bool* inserted = nullptr);
QueueStatus addAuthor(CatalogueLists& lists, const FixedString<80>& author);

// The record position of the table's current row.
RecordPosition currentPosition(storage::FileInterface& files, storage::DeclaredFile& REELVARIUM);

// What one walk of the catalogue in record order did.
struct CatalogueWalk {
    storage::Status transaction; // the LOGOUT (on failure the walk runs without one)
    storage::Status reading;     // the first failed read other than the end of the table
    storage::Status committed;   // the COMMIT that ended the transaction
    std::uint32_t purged = 0;    // records deleted from the file
    std::uint32_t purgeFailures = 0;
    std::uint32_t books = 0; // live books handed to the visitor
    bool ok() const { return transaction.ok() && reading.ok() && committed.ok(); }
};

// The walk shared by the load and the sort-order switch: inside one transaction (time limit 1
// second) read the header record, then every following record in record order; delete from the
// file every record whose MOV:DELETED is nonzero or whose MOV:TITLE is blank (the purge) and hand
// each other one, in the record buffer, to `visit` with its record position. The table must be
// open.
CatalogueWalk walkCatalogue(storage::FileInterface& files, storage::DeclaredFile& REELVARIUM,
                            BookRecord& MOV,
                            const std::function<void(RecordPosition position)>& visit);

// What the load step OPENREELVARIUM leaves for the window besides the lists.
struct LoadOutcome {
    storage::Status opened; // the OPEN in mode 22h; a failure leaves the lists empty, unreported
    CatalogueWalk walk;
    CheckedErrors errors;          // "Can't Add Category", "Can't Add Author"
    std::int32_t TOTALENTRIES = 0; // the number of listed books
    bool loaded() const { return opened.ok() || opened.error == storage::error::kFileAlreadyOpen; }
};

// The load step without the window: empty CATEGORYQUEUE and AUTHORQUEUE, open the table in
// mode 22h, empty ALLQUEUE and TABQUEUE, walk the catalogue (purging it) and fill ALLQUEUE in
// title order, CATEGORYQUEUE with the distinct non-blank categories (entry i owns category tab
// i) and AUTHORQUEUE with the distinct non-blank authors; `active` then refers to ALLQUEUE
// showing the title-first text. The table stays open. The window sets its title, the settings
// entry, the tabs and the selection around it.
LoadOutcome loadCatalogue(storage::FileInterface& files, storage::DeclaredFile& REELVARIUM,
                          BookRecord& MOV, CatalogueLists& lists, ActiveList& active);

} // namespace shv::catalogue
