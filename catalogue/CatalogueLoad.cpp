#include "catalogue/CatalogueLoad.h"

#include "catalogue/CatalogueFile.h"

#include <vector>

namespace shv::catalogue {

namespace error = storage::error;

namespace {

// Said when the list of books cannot be built (memory ran out): the list then lacks books or
// their order, and the user is told so.
constexpr std::string_view kCantListBooks = "Can't List Books";

// ALLQUEUE's entry buffer for the book in the record buffer, stored at `position`.
void fillAllEntry(CatalogueLists& lists, const BookRecord& MOV, RecordPosition position) {
    lists.ALL = AllEntry{};
    lists.ALL.CATEGORY = MOV.CATEGORY.view();
    lists.ALL.POINTER = position;
    lists.ALL.TITLEKEY = MOV.TITLEKEY.view();
    lists.ALL.STARKEY = MOV.AUTHORKEY.view();
}

} // namespace

QueueStatus INSERTQUEUE(CatalogueLists& lists, const BookRecord& MOV, RecordPosition position,
                        bool LISTBYSTARS) {
    fillAllEntry(lists, MOV, position);
    return LISTBYSTARS ? lists.ALLQUEUE.add(&AllEntry::STARKEY)
                       : lists.ALLQUEUE.add(&AllEntry::TITLEKEY);
}

QueueStatus addCategory(CatalogueLists& lists, const FixedString<80>& category, bool* inserted) {
    if (inserted != nullptr) {
        *inserted = false;
    }
    if (category.isBlank()) {
        return QueueStatus::Ok;
    }
    lists.CAT.CATEGORY = category;
    if (lists.CATEGORYQUEUE.get(&CategoryEntry::CATEGORY) == QueueStatus::Ok) {
        return QueueStatus::Ok;
    }
    lists.CAT.CATEGORY = category;
    const QueueStatus added = lists.CATEGORYQUEUE.add(&CategoryEntry::CATEGORY);
    if (inserted != nullptr) {
        *inserted = added == QueueStatus::Ok;
    }
    return added;
}

QueueStatus addAuthor(CatalogueLists& lists, const FixedString<80>& author) {
    if (author.isBlank()) {
        return QueueStatus::Ok;
    }
    lists.AUT.AUTHOR = author;
    if (lists.AUTHORQUEUE.get(&AuthorEntry::AUTHOR) == QueueStatus::Ok) {
        return QueueStatus::Ok;
    }
    lists.AUT.AUTHOR = author;
    return lists.AUTHORQUEUE.add(&AuthorEntry::AUTHOR);
}

RecordPosition currentPosition(storage::FileInterface& files, storage::DeclaredFile& REELVARIUM) {
    std::uint32_t recordId = 0;
    if (!files.pointer(REELVARIUM, storage::kFileOrder, recordId)) {
        return 0;
    }
    return static_cast<RecordPosition>(recordId);
}

CatalogueWalk walkCatalogue(storage::FileInterface& files, storage::DeclaredFile& REELVARIUM,
                            BookRecord& MOV,
                            const std::function<void(RecordPosition position)>& visit) {
    CatalogueWalk walk;
    storage::DeclaredFile* const tables[] = {&REELVARIUM};
    walk.transaction = files.logout(1, tables);
    const bool inTransaction = walk.transaction.ok();

    files.set(REELVARIUM);
    // The first record in record order is the header record: read and passed over. The records
    // to purge are noted during the walk and deleted after it, still inside the transaction:
    // deleting the row a record-order walk stands on, in a transaction, can leave the engine's
    // tree inconsistent at the commit.
    std::vector<std::uint32_t> purge;
    storage::Status read = files.next(REELVARIUM);
    while (read.ok()) {
        read = files.next(REELVARIUM);
        if (!read.ok()) {
            break;
        }
        const RecordPosition position = currentPosition(files, REELVARIUM);
        if (MOV.DELETED != 0 || MOV.TITLE.isBlank()) {
            purge.push_back(static_cast<std::uint32_t>(position));
            continue;
        }
        ++walk.books;
        visit(position);
    }
    for (const std::uint32_t recordId : purge) {
        if (files.get(REELVARIUM, recordId) && files.deleteRow(REELVARIUM)) {
            ++walk.purged;
        } else {
            ++walk.purgeFailures;
        }
    }
    if (read.error != error::kRecordNotAvailable) {
        walk.reading = read;
    }
    if (inTransaction) {
        // A failed commit drops the purge; the next load purges again, and the lists hold only
        // live books either way. The transaction is then ended by a rollback.
        walk.committed = files.commit();
        if (!walk.committed.ok() && files.transactionActive()) {
            (void)files.rollback();
        }
    }
    return walk;
}

LoadOutcome loadCatalogue(storage::FileInterface& files, storage::DeclaredFile& REELVARIUM,
                          BookRecord& MOV, CatalogueLists& lists, ActiveList& active) {
    LoadOutcome outcome;
    active.referToAll(ActiveList::DisplayField::TITLEKEY);
    lists.CATEGORYQUEUE.clear();
    lists.AUTHORQUEUE.clear();
    outcome.opened = files.open(REELVARIUM, kCatalogueOpenMode);
    lists.ALLQUEUE.clear();
    lists.TABQUEUE.clear();
    if (!outcome.loaded()) {
        return outcome;
    }
    // Each book is appended, and the list sorted by title once at the end: a stable sort gives
    // the order that inserting each book in title order (INSERTQUEUE) gives, equal titles in
    // record order, for a fraction of the work (an insertion searches the list each time).
    QueueStatus listed = QueueStatus::Ok;
    // Room for every row at once, rather than growing the list (and copying it) as it fills.
    std::uint32_t rows = 0;
    if (files.records(REELVARIUM, storage::kFileOrder, rows).ok()) {
        lists.ALLQUEUE.reserve(rows);
    }
    outcome.walk = walkCatalogue(files, REELVARIUM, MOV, [&](RecordPosition position) {
        noteError(outcome.errors, "Can't Add Category",
                  OperationError::of(addCategory(lists, MOV.CATEGORY)));
        noteError(outcome.errors, "Can't Add Author",
                  OperationError::of(addAuthor(lists, MOV.AUTHOR)));
        fillAllEntry(lists, MOV, position);
        if (const QueueStatus added = lists.ALLQUEUE.add(); added != QueueStatus::Ok) {
            listed = added;
        }
    });
    if (listed == QueueStatus::Ok) {
        listed = lists.ALLQUEUE.sort(&AllEntry::TITLEKEY);
    }
    noteError(outcome.errors, kCantListBooks, OperationError::of(listed));
    outcome.TOTALENTRIES = static_cast<std::int32_t>(lists.ALLQUEUE.records());
    return outcome;
}

} // namespace shv::catalogue
