// The open catalogue's editing: beginning an edit, Add, Duplicate, Delete, Save with its
// versions, the pending new book and Undo. Nothing is overwritten: a save marks the displayed
// version deleted and adds the edited book as a new record, and undo switches versions back.
#include "catalogue/BuildKeys.h"
#include "catalogue/OpenCatalogue.h"
#include "catalogue/RecordStamps.h"

namespace shv::catalogue {

namespace {

constexpr std::uint8_t kUndoAdd = 1;
constexpr std::uint8_t kUndoAddOther = 2; // treated like an add, never made
constexpr std::uint8_t kUndoSave = 3;
constexpr std::uint8_t kUndoDelete = 4;

} // namespace

void OpenCatalogue::beginEdit() {
    if (PENDINGFIND_ != 0) {
        setSaveCommands(false);
    } else if (lists_.ALLQUEUE.records() > 0) {
        setSaveCommands(true);
        RECORDCHANGED_ = true;
    } else if (observer_ != nullptr) {
        observer_->noticeRequested(Notice::PressAdd);
    }
}

bool OpenCatalogue::ADDRECORD() {
    MOV_.DELETED = 1;
    stampCreated(MOV_, stamp());
    if (const OperationError failed = commitChange([this] { return files_.add(REELVARIUM_); });
        failed.failed()) {
        check("Can't Add Book", failed);
        return false;
    }
    PENDINGADD_ = tablePosition();
    setNewCommands(false);
    check("Can't Add Book Element", ACT_.appendBlank(PENDINGADD_));
    selectedRow_ = ACT_.records();
    DISPLAYSELECTION();
    if (observer_ != nullptr) {
        observer_->focusRequested(FocusTarget::Title);
    }
    return true;
}

// After a failed add or undo the displayed book stays as it was: its row is the table's
// current row again, so that a delete or save that follows works on it rather than on the row
// the failed change left, and the buffer holds the values it held before.
void OpenCatalogue::restoreShownBook(const BookRecord& shown) {
    if (lists_.ALLQUEUE.records() > 0) {
        (void)getRecord(CURRENTPOINTER_);
    }
    MOV_ = shown;
}

void OpenCatalogue::addOrDuplicate(bool duplicate) {
    if (!isOpen()) {
        return; // no catalogue to add to: the load could not open it
    }
    lists_.UNDO = UndoEntry{};
    lists_.UNDO.SORTKEY = CURRENTSORTKEY_;
    lists_.UNDO.KEYTYPE = CURRENTKEYTYPE_;
    lists_.UNDO.OLDPOINTER = CURRENTPOINTER_;
    const UndoEntry undo = lists_.UNDO;
    const BookRecord shown = MOV_;
    if (!duplicate) {
        MOV_.clear();
        // A book added on a category tab belongs to it; the find tab is no category.
        if (CURRENTTEXT_ != "ALL" && PENDINGFIND_ == 0) {
            MOV_.CATEGORY = CURRENTTEXT_;
        }
    }
    if (!ADDRECORD()) {
        restoreShownBook(shown); // the failure was reported
        return;
    }
    CURRENTPOINTER_ = PENDINGADD_;
    lists_.UNDO = undo;
    lists_.UNDO.ACTION = kUndoAdd;
    lists_.UNDO.POINTER = CURRENTPOINTER_;
    appendUndo();
    // Undo stays held back while the find tab shows.
    if (PENDINGFIND_ == 0) {
        setUndoCommands(true);
    }
    if (duplicate) {
        commands_.REELNEW = commands_.REELDUPLICATE = true;
        notify(change::kCommands);
    }
}

void OpenCatalogue::add() {
    addOrDuplicate(false);
}

void OpenCatalogue::duplicate() {
    addOrDuplicate(true);
}

void OpenCatalogue::appendUndo() {
    lists_.UNDO.CATALOGUE = catalogueNumber_;
    check("Can't Add Undo Entry", lists_.UNDOQUEUE.add());
}

void OpenCatalogue::deleteBook() {
    if (PENDINGADD_ != 0) {
        DELETEPENDINGADD();
        return;
    }
    if (lists_.ALLQUEUE.records() == 0 || getRecord(CURRENTPOINTER_).error != 0) {
        return; // no book is displayed: nothing to delete
    }
    // The displayed book is the table's current row again; the buffer keeps what is shown. A
    // delete that fails changes nothing: the book stays listed and shown, without undo entry.
    MOV_.DELETED = 1;
    if (const OperationError failed = commitChange([this] { return files_.put(REELVARIUM_); });
        failed.failed()) {
        check("Can't Delete Book", failed);
        MOV_.DELETED = 0;
        return;
    }
    lists_.UNDO = UndoEntry{};
    lists_.UNDO.ACTION = kUndoDelete;
    lists_.UNDO.POINTER = CURRENTPOINTER_;
    lists_.UNDO.SORTKEY = CURRENTSORTKEY_;
    lists_.UNDO.KEYTYPE = CURRENTKEYTYPE_;
    appendUndo();
    removeFromLists(CURRENTPOINTER_);
    setUndoCommands(true);
    if (selectedRow_ == 0 || selectedRow_ > ACT_.records()) {
        selectedRow_ = ACT_.records();
    }
    TOTALENTRIES_ = static_cast<std::int32_t>(lists_.ALLQUEUE.records());
    DISPLAYSELECTION();
    if (observer_ != nullptr) {
        observer_->focusRequested(FocusTarget::List);
    }
    notify(change::kAll);
}

void OpenCatalogue::save() {
    if (PENDINGADD_ != 0 && MOV_.TITLE.isBlank()) {
        DELETEPENDINGADD();
        TOTALENTRIES_ = static_cast<std::int32_t>(lists_.ALLQUEUE.records());
        DISPLAYSELECTION();
        notify(change::kAll);
        return;
    }
    if (lists_.ALLQUEUE.records() == 0) {
        return; // nothing displayed, nothing to save
    }
    PENDINGADD_ = 0;
    const bool saved = SAVERECORD();
    TOTALENTRIES_ = static_cast<std::int32_t>(lists_.ALLQUEUE.records());
    if (!saved) {
        notify(change::kAll);
        return; // the typed values stay in the buffer for another try
    }
    RECORDCHANGED_ = false;
    if (LISTBYSTARS_) {
        (void)lists_.ALLQUEUE.sort(&AllEntry::STARKEY);
    } else {
        (void)lists_.ALLQUEUE.sort(&AllEntry::TITLEKEY);
    }
    DISPLAYSELECTION();
    notify(change::kAll);
}

// After a failed save nothing of it stays: the transaction is rolled back, the displayed
// version's row is put back into the lists, and the buffer holds the typed values again.
void OpenCatalogue::restoreAfterFailedSave(RecordPosition displayed) {
    if (files_.transactionActive()) {
        (void)files_.rollback();
    }
    MOV_ = CURRENTRECORD_;
    (void)catalogue::INSERTQUEUE(lists_, MOV_, displayed, LISTBYSTARS_);
    if (CURRENTTEXT_ != "ALL" && PENDINGFIND_ == 0) {
        BUILDTABQUEUE();
    }
    CHANGE_.copyTo(MOV_);
    // The displayed book's row is selected again, whatever row the user was moving to.
    if (const std::size_t row = ACT_.findPointer(displayed); row != 0) {
        selectedRow_ = row;
    }
    notify(change::kList | change::kSelection);
}

// A save whose commit reported a failure may still have taken place: when the flush right
// after its log was pointed at fails, the disk may hold the new state (PhysicalFile.h). The
// file, read afresh, tells: the displayed version marked deleted means the whole save is on
// disk, and the saved version is read back into the buffer, as after a save that worked.
// Restoring instead would leave two live versions of the book once the user saves again.
bool OpenCatalogue::saveTookPlace(RecordPosition displayed, RecordPosition saved) {
    if (files_.transactionActive()) {
        (void)files_.rollback();
    }
    if (!isOpen() || !getRecord(displayed).ok() || MOV_.DELETED == 0) {
        return false;
    }
    return getRecord(saved).ok() && MOV_.DELETED == 0;
}

bool OpenCatalogue::SAVERECORD() {
    const RecordPosition displayed = CURRENTPOINTER_;
    // The edited book is put aside first: reading the displayed version makes it the table's
    // current row, so that the write below can only mark that version.
    CHANGE_.copyFrom(MOV_);
    const storage::Status began = [this] {
        storage::DeclaredFile* const tables[] = {&REELVARIUM_};
        return files_.logout(1, tables);
    }();
    if (!began.ok()) {
        if (observer_ != nullptr) {
            observer_->warningRequested(34, "Save", REELVARIUMFILE_,
                                        OperationError::of(files_.lastError()));
        }
        CHANGE_.copyTo(MOV_);
        return false;
    }
    if (getRecord(displayed).error != 0) {
        check("Can't Save Book", OperationError::of(files_.lastError()));
        (void)files_.rollback();
        CHANGE_.copyTo(MOV_);
        return false;
    }
    // On the find tab the book keeps its hit, which the new version takes over below.
    if (PENDINGFIND_ != 0) {
        removeFromAll(displayed);
    } else {
        removeFromLists(displayed);
    }
    MOV_ = CURRENTRECORD_;
    MOV_.DELETED = 1;
    if (!files_.put(REELVARIUM_).ok()) {
        check("Can't Save Book");
        restoreAfterFailedSave(displayed);
        return false;
    }
    UndoEntry undo;
    undo.ACTION = kUndoSave;
    undo.OLDPOINTER = displayed;
    undo.SORTKEY = CURRENTSORTKEY_;
    undo.KEYTYPE = CURRENTKEYTYPE_;

    CHANGE_.copyTo(MOV_);
    BUILDKEYS(MOV_);
    MOV_.DELETED = 0;
    stampChanged(MOV_, stamp());
    if (!files_.add(REELVARIUM_).ok()) {
        check("Can't Add Saved Record");
        restoreAfterFailedSave(displayed);
        return false;
    }
    const RecordPosition saved = tablePosition();
    if (const OperationError failed = commitChange([this] { return files_.commit(); });
        failed.failed() && !saveTookPlace(displayed, saved)) {
        check("Can't Save Book", failed);
        restoreAfterFailedSave(displayed);
        return false;
    }
    (void)catalogue::INSERTQUEUE(lists_, MOV_, saved, LISTBYSTARS_);
    INSERTCATEGORY();
    INSERTAUTHOR();
    if (tabCaption(static_cast<std::size_t>(CURRENTTAB_ - 46)) != CURRENTTEXT_) {
        ++CURRENTTAB_;
        selectTab(static_cast<std::size_t>(CURRENTTAB_ - 46));
    }
    CURRENTPOINTER_ = saved;
    CURRENTSORTKEY_ = LISTBYSTARS_ ? MOV_.AUTHORKEY.view() : MOV_.TITLEKEY.view();
    lists_.UNDO = undo;
    lists_.UNDO.POINTER = CURRENTPOINTER_;
    appendUndo();
    PENDINGADD_ = 0;
    if (PENDINGFIND_ != 0) {
        keepHit(displayed, saved);
    } else if (CURRENTTEXT_ != "ALL") {
        BUILDTABQUEUE();
    }
    setNewCommands(true);
    // Undo stays held back while the find tab shows; leaving it gives it back.
    if (PENDINGFIND_ == 0) {
        setUndoCommands(true);
    }
    if (PENDINGFIND_ != 0 && NEWSORTKEY_.isBlank()) {
        // The find tab lists by its own text, which the display text may not be.
        selectedRow_ = ACT_.findPointer(saved);
        notify(change::kSelection);
    } else {
        SELECTCURRENTENTRY();
    }
    notify(change::kList);
    return true;
}

void OpenCatalogue::DELETEPENDINGADD() {
    if (PENDINGADD_ == 0) {
        return;
    }
    const bool inTransaction = beginTransaction();
    const bool stored = getRecord(PENDINGADD_).ok();
    removeFromLists(PENDINGADD_);
    // Without the transaction the delete commits itself. A failed commit leaves the pending
    // record, which the next load purges.
    (void)commitChange([&] {
        const storage::Status deleted =
            stored ? files_.deleteRow(REELVARIUM_) : storage::Status::success();
        return inTransaction ? files_.commit() : deleted;
    });
    if (files_.transactionActive()) {
        (void)files_.rollback();
    }
    PENDINGADD_ = 0;
    setNewCommands(true);
}

// An undo entry names record positions of the catalogue that was open when it was made; in
// any other catalogue the same numbers are other books (or none).
bool OpenCatalogue::undoEntryApplies() {
    return lists_.UNDO.CATALOGUE == catalogueNumber_;
}

void OpenCatalogue::restoreRows() {
    INSERTQUEUE();
    INSERTCATEGORY();
    INSERTAUTHOR();
    if (CURRENTTEXT_ != "ALL") {
        BUILDTABQUEUE();
    }
}

void OpenCatalogue::reselect() {
    CURRENTSORTKEY_ = lists_.UNDO.SORTKEY;
    CURRENTKEYTYPE_ = lists_.UNDO.KEYTYPE;
    SELECTCURRENTENTRY();
    DISPLAYSELECTION();
}

void OpenCatalogue::undo() {
    const std::size_t last = lists_.UNDOQUEUE.records();
    if (last == 0 || lists_.UNDOQUEUE.get(last) != QueueStatus::Ok) {
        return;
    }
    const UndoEntry entry = lists_.UNDO;
    const BookRecord shown = MOV_;
    if (undoEntryApplies()) {
        switch (entry.ACTION) {
        case kUndoAdd:
        case kUndoAddOther:
            DELETEPENDINGADD();
            if (getRecord(entry.OLDPOINTER).error != 0 && lists_.ALLQUEUE.records() > 0) {
                return; // the book shown before cannot be read: the entry stays
            }
            lists_.UNDO = entry;
            reselect();
            break;
        case kUndoSave: {
            // Both versions are checked before either changes, and both writes are one
            // transaction, so that a failure never leaves the book without a live version.
            if (getRecord(entry.OLDPOINTER).error != 0) {
                check("Can't Get Undo Old Record");
                restoreShownBook(shown);
                return;
            }
            if (!beginTransaction()) {
                restoreShownBook(shown);
                return;
            }
            bool written = getRecord(entry.POINTER).ok();
            if (written) {
                MOV_.DELETED = 1;
                written = files_.put(REELVARIUM_).ok();
                check("Can't Put Undo Save Record");
            }
            if (written) {
                written = getRecord(entry.OLDPOINTER).ok();
                check("Can't Get Undo Old Record");
            }
            if (written) {
                MOV_.DELETED = 0;
                written = files_.put(REELVARIUM_).ok();
            }
            if (written) {
                const OperationError failed = commitChange([this] { return files_.commit(); });
                check("Can't Put Undo Save Record", failed);
                written = !failed.failed();
            }
            if (!written) {
                if (files_.transactionActive()) {
                    (void)files_.rollback();
                }
                restoreShownBook(shown);
                return; // nothing changed; the entry stays
            }
            removeFromLists(entry.POINTER);
            getRecord(entry.OLDPOINTER);
            CURRENTPOINTER_ = entry.OLDPOINTER;
            restoreRows();
            lists_.UNDO = entry;
            reselect();
            break;
        }
        case kUndoDelete:
            if (getRecord(entry.POINTER).error != 0) {
                restoreShownBook(shown);
                return;
            }
            MOV_.DELETED = 0;
            if (const OperationError failed =
                    commitChange([this] { return files_.put(REELVARIUM_); });
                failed.failed()) {
                check("Can't Put Undo Save Record", failed);
                restoreShownBook(shown);
                return;
            }
            restoreRows();
            lists_.UNDO = entry;
            reselect();
            break;
        default:
            break;
        }
    }
    // The entry is done (or belonged to another catalogue and can do nothing here).
    if (lists_.UNDOQUEUE.get(last) == QueueStatus::Ok) {
        (void)lists_.UNDOQUEUE.remove();
    }
    if (lists_.UNDOQUEUE.records() == 0) {
        setUndoCommands(false);
    }
    TOTALENTRIES_ = static_cast<std::int32_t>(lists_.ALLQUEUE.records());
    if (observer_ != nullptr) {
        observer_->focusRequested(FocusTarget::List);
    }
    notify(change::kAll);
}

} // namespace shv::catalogue
