// The open catalogue's find: the record-image search over every live book, its hits on the
// find tab and their marks in the displayed book's fields.
#include "catalogue/OpenCatalogue.h"
#include "catalogue/UpperCase.h"

#include <utility>

namespace shv::catalogue {

std::size_t OpenCatalogue::find(const std::string& text, bool ignoreCase,
                                const FindProgress& progress) {
    const std::string previousText = std::exchange(FINDSTRING_, FixedString<30>(text).text());
    const bool previousCase = std::exchange(IGNORECASE_, ignoreCase);
    if (FINDSTRING_.empty() || !isOpen()) {
        return 0;
    }
    const std::string caption = findCaption(FINDSTRING_);
    if (IGNORECASE_) {
        upperWindows1252InPlace(FINDSTRING_);
    }
    // The hits are gathered apart, so that the shown list stays whole while the search runs
    // (the window paints it between two reports) and when the search is stopped. The search
    // reads every record into the record buffer, which holds what the window shows.
    Queue<TabEntry> found;
    const BookRecord shown = MOV_;
    bool stopped = false;
    FindProgress watched{progress.every, nullptr};
    if (progress.report) {
        watched.report = [&](std::size_t done, std::size_t total) {
            stopped = !progress.report(done, total);
            return !stopped;
        };
    }
    const storage::Status searched =
        findBooks(files_, REELVARIUM_, MOV_, FINDSTRING_, IGNORECASE_, found, watched);
    if (stopped) {
        FINDSTRING_ = previousText;
        IGNORECASE_ = previousCase;
        // The displayed book is the table's current record again, as a command expects.
        if (CURRENTPOINTER_ != 0) {
            (void)getRecord(CURRENTPOINTER_);
        }
        MOV_ = shown;
        return 0;
    }
    check("Can't Find Books", OperationError::of(searched, files_.name(REELVARIUM_)));
    lists_.TABQUEUE.swapEntries(found);
    const std::size_t hits = lists_.TABQUEUE.records();
    if (hits > 0) {
        if (PENDINGFIND_ == 0) {
            tabs_.push_back(caption);
        } else {
            tabs_.back() = caption;
        }
        const auto J = static_cast<int>(categoryCount()) + 48;
        setSaveCommands(false);
        setUndoCommands(false);
        selectTab(static_cast<std::size_t>(J - 46));
        CURRENTTAB_ = J;
        PENDINGFIND_ = J;
        CURRENTTEXT_ = caption;
        ACT_.referToTab(ActiveList::DisplayField::SORTKEY);
        selectedRow_ = 1;
        DISPLAYSELECTION();
    } else {
        if (observer_ != nullptr) {
            observer_->noticeRequested(Notice::NoMatchingBooks);
        }
        keepShownListAfterNoHits();
    }
    notify(change::kAll);
    return hits;
}

// A find without hits leaves the window on what it showed; the search emptied TABQUEUE and
// used the record buffer. A find tab is removed, and the posted tab change shows the tab left
// selected; until then the buffer holds the book the find tab showed, read again from its
// position (the emptied list has no row to read it from, and DISPLAYSELECTION would take the
// empty list for a category that lost its last book). A category tab gets its list back and
// its book is displayed again.
void OpenCatalogue::keepShownListAfterNoHits() {
    if (PENDINGFIND_ == 0) {
        if (CURRENTTEXT_ != "ALL") {
            BUILDTABQUEUE();
        }
        DISPLAYSELECTION();
        return;
    }
    removeFindTab();
    if (observer_ != nullptr) {
        observer_->tabChangePosted();
    }
    if (CURRENTPOINTER_ != 0) {
        getRecord(CURRENTPOINTER_);
        check("Can't Select Shelvarium");
        notify(change::kBook);
    }
}

} // namespace shv::catalogue
