// The open catalogue's browsing: keeping the lists and tabs in step, the tab and row changes,
// the letter jump, the sort-order switch and the display of the selected book.
#include "catalogue/OpenCatalogue.h"
#include "catalogue/UpperCase.h"

namespace shv::catalogue {

namespace {

// A display text's letter: its upper-cased first character's code minus 64 (A is 1, a blank
// text -32).
long letterOf(const FixedString<180>& text) {
    return static_cast<long>(upperWindows1252(static_cast<std::uint8_t>(text.bytes[0]))) - 64;
}

} // namespace

ActiveList::DisplayField OpenCatalogue::browseField() const {
    return LISTBYSTARS_ ? ActiveList::DisplayField::STARKEY : ActiveList::DisplayField::TITLEKEY;
}

void OpenCatalogue::INSERTQUEUE() {
    (void)catalogue::INSERTQUEUE(lists_, MOV_, tablePosition(), LISTBYSTARS_);
    notify(change::kList);
}

void OpenCatalogue::DELETEQUEUE() {
    removeFromLists(tablePosition());
}

// DELETEQUEUE for a given position: the ALLQUEUE row of that position goes, and the tab's
// list is built again when a category is shown. On the find tab the list holds hits, not a
// category: the book's hit goes, the others stay.
void OpenCatalogue::removeFromLists(RecordPosition position) {
    removeFromAll(position);
    if (PENDINGFIND_ != 0) {
        removeHit(position);
        if (lists_.TABQUEUE.records() == 0) {
            // No hit is left: the posted tab change removes the find tab, as when a category
            // tab loses its last book.
            selectTab(1);
            if (observer_ != nullptr) {
                observer_->tabChangePosted();
            }
        }
    } else if (CURRENTTEXT_ != "ALL") {
        BUILDTABQUEUE();
    }
    notify(change::kList);
}

void OpenCatalogue::removeFromAll(RecordPosition position) {
    if (lists_.ALLQUEUE.records() == 0) {
        // The first read of an empty list fails, and says so.
        check("Can't Get Book Element", lists_.ALLQUEUE.get(1));
    }
    if (const std::size_t row = allRowOf(position); row != 0) {
        check("Can't Get Book Element", lists_.ALLQUEUE.get(row));
        check("Can't Delete Book Element", lists_.ALLQUEUE.remove());
    }
}

// The ALLQUEUE row of a record position, or 0. A position has at most one row: each record is
// listed once, by the load or by the command that wrote it. A pending new book's blank row is
// the last one; the displayed book's row is found by its display text (the list is kept in
// that order); any other row by a walk of the list.
std::size_t OpenCatalogue::allRowOf(RecordPosition position) const {
    const Queue<AllEntry>& all = lists_.ALLQUEUE;
    if (const AllEntry* last = all.peek(all.records());
        last != nullptr && last->POINTER == position) {
        return all.records();
    }
    if (position == CURRENTPOINTER_) {
        const auto field = LISTBYSTARS_ ? &AllEntry::STARKEY : &AllEntry::TITLEKEY;
        const FixedString<180> key(LISTBYSTARS_ ? CURRENTRECORD_.AUTHORKEY.view()
                                                : CURRENTRECORD_.TITLEKEY.view());
        for (std::size_t row = all.findFirst(field, key); row != 0 && row <= all.records(); ++row) {
            const AllEntry& entry = *all.peek(row);
            if (entry.POINTER == position) {
                return row;
            }
            if (!(entry.*field == key)) {
                break;
            }
        }
    }
    std::size_t found = 0;
    all.forEach([&](std::size_t row, const AllEntry& entry) {
        if (entry.POINTER == position) {
            found = row;
        }
        return found == 0;
    });
    return found;
}

// A book saved on the find tab stays among its hits as its new version, in the order of the
// tab, even when its new text no longer holds the found text: the hits are those of the find
// until the next one.
void OpenCatalogue::keepHit(RecordPosition displayed, RecordPosition saved) {
    removeHit(displayed);
    lists_.TAB = findHit(MOV_, saved);
    check("Can't Add Book Element", lists_.TABQUEUE.add(&TabEntry::SORTKEY));
}

// The find tab's hits of a record position leave its list.
void OpenCatalogue::removeHit(RecordPosition position) {
    for (std::size_t row = lists_.TABQUEUE.records(); row >= 1; --row) {
        if (lists_.TABQUEUE.peek(row)->POINTER == position) {
            check("Can't Get Book Element", lists_.TABQUEUE.get(row));
            check("Can't Delete Book Element", lists_.TABQUEUE.remove());
        }
    }
}

void OpenCatalogue::BUILDTABQUEUE() {
    lists_.TABQUEUE.clear();
    const FixedString<280> category(CURRENTTEXT_);
    lists_.ALLQUEUE.forEach([this, &category](std::size_t, const AllEntry& entry) {
        if (entry.CATEGORY == category) {
            lists_.TAB = static_cast<const TabEntry&>(entry);
            (void)lists_.TABQUEUE.add();
        }
        return true;
    });
    notify(change::kList);
    if (lists_.TABQUEUE.records() == 0) {
        selectTab(1);
        if (observer_ != nullptr) {
            observer_->tabChangePosted();
        }
    }
}

void OpenCatalogue::switchToCategory() {
    CURRENTTEXT_ = tabCaption(static_cast<std::size_t>(CURRENTTAB_ - 46));
    ACT_.referToTab(browseField());
    BUILDTABQUEUE();
}

void OpenCatalogue::switchToAll() {
    CURRENTTEXT_ = "ALL";
    ACT_.referToAll(browseField());
    notify(change::kList);
}

void OpenCatalogue::INSERTCATEGORY() {
    bool inserted = false;
    check("Can't Add Category", addCategory(lists_, MOV_.CATEGORY, &inserted));
    if (!inserted) {
        return;
    }
    // The new tab goes after the last category tab, before a find tab (which moves one on).
    const std::size_t position = categoryCount() + 1;
    tabs_.insert(tabs_.begin() + static_cast<std::ptrdiff_t>(position - 1), std::string());
    if (PENDINGFIND_ != 0) {
        ++PENDINGFIND_;
        if (SHEET_ >= position) {
            ++SHEET_;
        }
    }
    RENAMECATEGORIES();
}

void OpenCatalogue::RENAMECATEGORIES() {
    for (std::size_t i = 1; i <= categoryCount(); ++i) {
        tabs_[i] = lists_.CATEGORYQUEUE.peek(i)->CATEGORY.text();
    }
    notify(change::kTabs);
}

void OpenCatalogue::DELETECATEGORY() {
    const QueueStatus read =
        lists_.CATEGORYQUEUE.get(static_cast<std::size_t>(std::max(CURRENTTAB_ - 47, 0)));
    check("Can't Get Sheet Choice", read);
    if (read == QueueStatus::Ok) {
        (void)lists_.CATEGORYQUEUE.remove();
        // The last category tab goes; the captions move up.
        const std::size_t last = categoryCount() + 2;
        if (last <= tabs_.size()) {
            tabs_.erase(tabs_.begin() + static_cast<std::ptrdiff_t>(last - 1));
            if (PENDINGFIND_ != 0) {
                --PENDINGFIND_;
            }
            if (SHEET_ > tabs_.size()) {
                SHEET_ = tabs_.size();
            }
        }
    }
    RENAMECATEGORIES();
}

void OpenCatalogue::INSERTAUTHOR() {
    check("Can't Add Author", addAuthor(lists_, MOV_.AUTHOR));
}

void OpenCatalogue::removeFindTab() {
    if (PENDINGFIND_ == 0) {
        return;
    }
    tabs_.pop_back();
    PENDINGFIND_ = 0;
    marks_.clear();
    if (SHEET_ > tabs_.size()) {
        SHEET_ = 1;
    }
    // Undo was held back while the find tab showed; the undo list is usable again.
    if (lists_.UNDOQUEUE.records() > 0) {
        setUndoCommands(true);
    }
    notify(change::kTabs);
}

void OpenCatalogue::DISPLAYSELECTION() {
    if (lists_.ALLQUEUE.records() == 0) {
        return;
    }
    TOTALENTRIES_ = static_cast<std::int32_t>(lists_.ALLQUEUE.records());
    if (ACT_.get(selectedRow_) == QueueStatus::Ok) {
        CURRENTPOINTER_ = ACT_.POINTER();
        LETTER_ = letterOf(ACT_.SORTKEY());
    }
    // An empty category tab is deleted; an empty find tab is no category (its removal follows).
    if (ACT_.records() == 0 && CURRENTTEXT_ != "ALL" && PENDINGFIND_ == 0) {
        DELETECATEGORY();
        selectTab(1);
    }
    getRecord(CURRENTPOINTER_);
    check("Can't Select Shelvarium");
    CURRENTRECORD_ = MOV_;
    CURRENTSORTKEY_ = LISTBYSTARS_ ? MOV_.AUTHORKEY.view() : MOV_.TITLEKEY.view();
    CURRENTKEYTYPE_ = ACT_.records() > 0 ? ACT_.KEYTYPE() : 0;
    RECORDCHANGED_ = false;
    setSaveCommands(false);
    marks_.clear();
    if (PENDINGFIND_ != 0) {
        marks_ = catalogue::findMarks(MOV_, FINDSTRING_, IGNORECASE_);
    }
    notify(change::kBook | change::kSelection);
}

void OpenCatalogue::SELECTCURRENTENTRY() {
    if (!NEWSORTKEY_.isBlank()) {
        CURRENTSORTKEY_ = NEWSORTKEY_.view();
    }
    if (const std::size_t row = ACT_.findSortKey(CURRENTSORTKEY_); row != 0) {
        selectedRow_ = row;
        notify(change::kSelection);
    }
}

void OpenCatalogue::tabChange(std::size_t position) {
    removeFindTab();
    if (position < 1 || position > tabs_.size()) {
        position = 1;
    }
    SHEET_ = position;
    CURRENTTAB_ = fieldNumberOfTab(position);
    if (tabCaption(position) == CURRENTTEXT_) {
        return;
    }
    DELETEPENDINGADD();
    if (tabCaption(position) != "ALL") {
        switchToCategory();
        if (lists_.TABQUEUE.records() == 0) {
            DELETECATEGORY();
            selectTab(1);
            return;
        }
    } else {
        switchToAll();
    }
    selectedRow_ = 1;
    DISPLAYSELECTION();
    setNewCommands(true);
    notify(change::kAll);
}

void OpenCatalogue::rowChange(std::size_t row) {
    const RecordPosition pending = PENDINGADD_;
    selectedRow_ = row;
    if (ACT_.get(row) == QueueStatus::Ok) {
        NEWSORTKEY_ = ACT_.SORTKEY().view();
    }
    bool saveEdit = true;
    // Entering a field on the find tab marks no change, so a new book given a title there is
    // saved by the move all the same (else it would stay a pending version, purged unseen).
    const bool newBookOnFindTab = PENDINGADD_ != 0 && PENDINGFIND_ != 0;
    if (PENDINGADD_ != 0) {
        if (!MOV_.TITLE.isBlank()) {
            PENDINGADD_ = 0;
        } else {
            DELETEPENDINGADD();
            RECORDCHANGED_ = false;
            saveEdit = false;
        }
    }
    if (saveEdit && (RECORDCHANGED_ || newBookOnFindTab) && !SAVERECORD()) {
        // The edit could not be stored (the failure was reported): the edited book stays
        // displayed on its own row with the typed values, to be saved again or dropped.
        PENDINGADD_ = pending;
        NEWSORTKEY_.clear();
        if (const std::size_t own = ACT_.findPointer(CURRENTPOINTER_); own != 0) {
            selectedRow_ = own;
        }
        setSaveCommands(true);
        notify(change::kList | change::kSelection | change::kBook);
        return;
    }
    DISPLAYSELECTION();
    NEWSORTKEY_.clear();
}

void OpenCatalogue::selectRow(std::size_t row) {
    selectedRow_ = row;
    notify(change::kSelection);
}

void OpenCatalogue::letterJump(long letter) {
    LETTER_ = letter;
    const std::size_t rows = ACT_.records();
    std::size_t row = 1;
    while (row < rows && letterOf(*ACT_.sortKeyAt(row)) < letter) {
        ++row;
    }
    selectedRow_ = rows == 0 ? 0 : row;
    notify(change::kSelection);
    DISPLAYSELECTION();
}

void OpenCatalogue::sortByAuthor(bool byAuthor) {
    LISTBYSTARS_ = byAuthor;
    DELETEPENDINGADD();
    // ALLQUEUE holds every live book with both display texts, so the new order is a sort in
    // memory rather than a second walk of the file; versions superseded since the load are
    // purged by the next load (and stay within reach of undo until then).
    const QueueStatus sorted = LISTBYSTARS_ ? lists_.ALLQUEUE.sort(&AllEntry::STARKEY)
                                            : lists_.ALLQUEUE.sort(&AllEntry::TITLEKEY);
    check("Can't Sort Books", sorted);
    CURRENTTAB_ = fieldNumberOfTab(SHEET_);
    if (tabCaption(SHEET_) != "ALL") {
        switchToCategory();
    } else {
        switchToAll();
    }
    selectedRow_ = 1;
    if (ACT_.get(1) == QueueStatus::Ok) {
        CURRENTPOINTER_ = ACT_.POINTER();
        LETTER_ = letterOf(ACT_.SORTKEY());
        getRecord(CURRENTPOINTER_);
        CURRENTRECORD_ = MOV_;
        CURRENTSORTKEY_ = LISTBYSTARS_ ? MOV_.AUTHORKEY.view() : MOV_.TITLEKEY.view();
        CURRENTKEYTYPE_ = ACT_.KEYTYPE();
    }
    RECORDCHANGED_ = false;
    setNewCommands(true);
    notify(change::kAll);
}

} // namespace shv::catalogue
