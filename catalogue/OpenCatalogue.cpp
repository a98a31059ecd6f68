// The open catalogue: its file, the load step, the tabs and the helpers the other routines share.
#include "catalogue/OpenCatalogue.h"

namespace shv::catalogue {

namespace error = storage::error;

const std::string& OpenCatalogue::TITLESTRING() {
    // Built on the first call and shared afterwards. The text has 31 characters, so nine blanks
    // follow it, and windowTitle() keeps them before the bracketed file name.
    static const std::string title = [] {
        std::string text = "'Shelvarium - Vellox's Edition'";
        text.resize(40, ' ');
        return text;
    }();
    return title;
}

OpenCatalogue::OpenCatalogue(storage::FileInterface& files) : files_(files) {
    declareReelvarium(REELVARIUM_, MOV_, REELVARIUMFILE_);
}

OpenCatalogue::~OpenCatalogue() {
    (void)closeTable();
}

// Closing comes first so that the old file is not left open under a declaration that already
// carries the new name. loadedFile_ stays as it is, which is how OPENREELVARIUM() later notices
// that another file is in use.
void OpenCatalogue::setFileName(const std::string& name) {
    (void)closeTable();
    REELVARIUMFILE_ = name;
    REELVARIUM_.name = name;
}

bool OpenCatalogue::isOpen() const {
    return REELVARIUM_.state.has(storage::statebit::kOpen);
}

storage::Status OpenCatalogue::openTable() {
    REELVARIUM_.name = REELVARIUMFILE_;
    return files_.open(REELVARIUM_, kCatalogueOpenMode);
}

// A table that is not open counts as success, so the destructor, setFileName() and createFile()
// can call this in any state.
storage::Status OpenCatalogue::closeTable() {
    if (!isOpen()) {
        return storage::Status::success();
    }
    // Writes of an unfinished transaction are discarded rather than left pending when the file
    // closes.
    if (files_.transactionActive()) {
        (void)files_.rollback();
    }
    return files_.close(REELVARIUM_);
}

CreateOutcome OpenCatalogue::createFile() {
    (void)closeTable();
    const CreateOutcome outcome = createCatalogueFile(files_, REELVARIUM_, MOV_, stamp());
    for (const CheckedError& failed : outcome.errors) {
        if (observer_ != nullptr) {
            observer_->errorReported(failed);
        }
    }
    // A new file of the same name is another catalogue for the undo list.
    ++catalogueNumber_;
    // Recording the name here keeps the load that follows from raising catalogueNumber_ a second
    // time for the same new file.
    loadedFile_ = REELVARIUMFILE_;
    return outcome;
}

std::string OpenCatalogue::windowTitle() const {
    return TITLESTRING() + " (" + std::string(FixedString<100>(REELVARIUMFILE_).trimmed()) + ")";
}

// Resets the per-catalogue state first, then loads the lists, builds the tabs from them and
// finally displays the first row. The tabs and the selection depend on the filled lists, so the
// load must come before them.
LoadOutcome OpenCatalogue::OPENREELVARIUM() {
    CURRENTTEXT_ = "ALL";
    PENDINGADD_ = 0;
    setNewCommands(true);
    LISTBYSTARS_ = false;
    // Every tab but ALL goes: the category tabs, and a find tab too (its hits are of the
    // catalogue loaded before).
    tabs_.assign(1, "ALL");
    PENDINGFIND_ = 0;
    marks_.clear();
    // Loading the same file again keeps the number, so undo entries made before the reload still
    // belong to this catalogue.
    if (REELVARIUMFILE_ != loadedFile_) {
        ++catalogueNumber_;
        loadedFile_ = REELVARIUMFILE_;
    }
    LoadOutcome outcome = loadCatalogue(files_, REELVARIUM_, MOV_, lists_, ACT_);
    reopenIfWritesStopped(); // after the commit of the purge
    for (const CheckedError& failed : outcome.errors) {
        if (observer_ != nullptr) {
            observer_->errorReported(failed);
        }
    }
    // Queue rows count from 1 and ALL already holds tab 1, so category row 1 becomes tab 2 and row
    // n becomes tab n+1.
    for (std::size_t i = 1; i <= categoryCount(); ++i) {
        check("Can't Get Category", lists_.CATEGORYQUEUE.get(i));
        tabs_.push_back(lists_.CAT.CATEGORY.text());
    }
    selectTab(1);
    CURRENTTAB_ = kAllTab;
    selectedRow_ = 1;
    TOTALENTRIES_ = static_cast<std::int32_t>(lists_.ALLQUEUE.records());
    if (lists_.ALLQUEUE.records() == 0) {
        // Nothing to display: the entry fields show a cleared record.
        MOV_.clear();
        // The copy of the displayed book, its position and its sort key are cleared along with the
        // buffer, so nothing of the previous catalogue's book remains as the current one.
        CURRENTRECORD_.clear();
        CURRENTPOINTER_ = 0;
        CURRENTSORTKEY_.clear();
        LETTER_ = 0;
        RECORDCHANGED_ = false;
        setSaveCommands(false);
    }
    DISPLAYSELECTION();
    notify(change::kAll);
    return outcome;
}

// The table is closed before the copy, and each check() directly follows its operation because it
// reads the file interface's last error, which a further operation could replace. A failed step is
// reported and the sequence goes on; the returned outcome is that of the load alone.
LoadOutcome OpenCatalogue::saveAs(const std::string& CHANGEFILE) {
    if (files_.transactionActive()) {
        (void)files_.rollback();
    }
    files_.close(REELVARIUM_);
    check("Can't Close Shelvarium");
    files_.copy(REELVARIUM_, CHANGEFILE);
    check("Can't Copy Shelvarium");
    setFileName(CHANGEFILE);
    return OPENREELVARIUM();
}

// Returns a reference, so a position of 0 or past the last tab gets a static empty string that
// outlives the call.
const std::string& OpenCatalogue::tabCaption(std::size_t position) const {
    static const std::string none;
    return position >= 1 && position <= tabs_.size() ? tabs_[position - 1] : none;
}

void OpenCatalogue::selectTab(std::size_t position) {
    SHEET_ = position;
    notify(change::kTabs);
}

RecordPosition OpenCatalogue::tablePosition() {
    return currentPosition(files_, REELVARIUM_);
}

// A position of 0 or below fails without calling files_, so that failure is in the returned status
// and not in files_.lastError().
storage::Status OpenCatalogue::getRecord(RecordPosition position) {
    if (position <= 0) {
        // No record has a position of 0 or below; the engine would take it for none at all.
        const storage::Status missing = storage::Status::failure(error::kRecordNotFound);
        return missing;
    }
    return files_.get(REELVARIUM_, static_cast<std::uint32_t>(position));
}

// False means that the transaction did not start; the reason is left in the file interface's last
// error for check(caption).
bool OpenCatalogue::beginTransaction() {
    storage::DeclaredFile* const tables[] = {&REELVARIUM_};
    return files_.logout(1, tables).ok();
}

// The other two overloads end here. Success is silent, and without an observer a failure is
// dropped, so callers can check every step unconditionally.
void OpenCatalogue::check(std::string_view caption, const OperationError& error) {
    if (error.failed() && observer_ != nullptr) {
        observer_->errorReported({std::string(caption), error});
    }
}

void OpenCatalogue::check(std::string_view caption) {
    check(caption, OperationError::of(files_.lastError()));
}

void OpenCatalogue::check(std::string_view caption, QueueStatus status) {
    check(caption, OperationError::of(status));
}

void OpenCatalogue::notify(unsigned what) {
    if (observer_ != nullptr) {
        observer_->changed(what);
    }
}

void OpenCatalogue::setNewCommands(bool enabled) {
    commands_.NEW = commands_.DUPLICATE = commands_.REELNEW = commands_.REELDUPLICATE = enabled;
    notify(change::kCommands);
}

void OpenCatalogue::setUndoCommands(bool enabled) {
    commands_.UNDO = commands_.REELUNDO = enabled;
    notify(change::kCommands);
}

void OpenCatalogue::setSaveCommands(bool enabled) {
    commands_.SAVE = commands_.REELSAVE = enabled;
    notify(change::kCommands);
}

} // namespace shv::catalogue
