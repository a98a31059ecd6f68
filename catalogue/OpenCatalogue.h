#pragma once

#include "catalogue/ActiveList.h"
#include "catalogue/BookRecord.h"
#include "catalogue/CatalogueFile.h"
#include "catalogue/CatalogueLoad.h"
#include "catalogue/DayNumber.h"
#include "catalogue/ListEntries.h"
#include "catalogue/OperationError.h"
#include "catalogue/RecordFind.h"
#include "storage/driver/DeclaredFile.h"
#include "storage/driver/FileInterface.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace shv::catalogue {

// What changed in the open catalogue, for the widgets to show again.
namespace change {
enum : unsigned {
    kTabs = 1u << 0,      // tabs created, removed or recaptioned; the selected tab
    kList = 1u << 1,      // the active list's entries or its display field
    kSelection = 1u << 2, // the selected row
    kBook = 1u << 3,      // the record buffer holds another book (or was reloaded)
    kCommands = 1u << 4,  // which commands are enabled
    kAll = 0x1F,
};
}

// The window's commands whose enabled state the catalogue decides: the buttons and the Book
// menu items of the same commands.
struct CommandStates {
    bool NEW = true, DUPLICATE = true, REELNEW = true, REELDUPLICATE = true;
    bool SAVE = false, REELSAVE = false;
    bool UNDO = false, REELUNDO = false;
};

enum class FocusTarget { List, Title };
enum class Notice { PressAdd, NoMatchingBooks };

// What the widgets do for the open catalogue: show its state again, report an error under a
// caption (CHECKERROR), show a standard warning or a notice, move the focus, and deliver a
// posted tab change back to OpenCatalogue::tabChange() once the current event is done.
class CatalogueObserver {
public:
    virtual ~CatalogueObserver() = default;
    virtual void changed(unsigned what) { (void)what; }
    virtual void errorReported(const CheckedError& error) { (void)error; }
    virtual void warningRequested(long number, const std::string& T1, const std::string& T2,
                                  const OperationError& lastError) {
        (void)number, (void)T1, (void)T2, (void)lastError;
    }
    virtual void noticeRequested(Notice notice) { (void)notice; }
    virtual void focusRequested(FocusTarget target) { (void)target; }
    virtual void tabChangePosted() {}
};

// The open catalogue: its file, the record buffer, the lists and the active list, the tabs of
// the sheet, the displayed book, the pending new book, the undo list and the find. The main
// window drives it (one call per user action) and observes it; it runs without a window, so
// tests and the command-line tool use it as they are.
//
// Tabs are addressed by position from 1 (the sheet's value SHEET): position 1 is ALL (field
// number 47), positions 2 to n+1 the n category tabs in the order of CATEGORYQUEUE, and the
// find tab, while it exists, the last one. A tab's field number is its position plus 46.
class OpenCatalogue {
public:
    static constexpr int kAllTab = 47;
    // "'Shelvarium - Vellox's Edition'" padded with blanks to 40 characters.
    static const std::string& TITLESTRING();

    explicit OpenCatalogue(storage::FileInterface& files);
    ~OpenCatalogue();
    OpenCatalogue(const OpenCatalogue&) = delete;
    OpenCatalogue& operator=(const OpenCatalogue&) = delete;

    void setObserver(CatalogueObserver* observer) { observer_ = observer; }
    // Today and now for the record stamps (tests fix them).
    void setClock(std::function<LocalStamp()> clock) { clock_ = std::move(clock); }

    // --- The file -------------------------------------------------------------------------
    const std::string& REELVARIUMFILE() const { return REELVARIUMFILE_; }
    // Names the catalogue file of the next create or load (the table is closed first).
    void setFileName(const std::string& name);
    // The create steps on REELVARIUMFILE (a new catalogue holding the header record); its
    // failed steps are reported under their captions.
    CreateOutcome createFile();
    // The load step OPENREELVARIUM: opens REELVARIUMFILE in mode 22h, purges it, fills the
    // lists and the category tabs, shows ALL in title order and displays the first book. The
    // window sets its title (windowTitle()) and writes the settings entry.
    LoadOutcome OPENREELVARIUM();
    std::string windowTitle() const;
    // Opens REELVARIUMFILE in the catalogue's mode without loading it (the start-up's check
    // that the example collection is there); the load that follows finds it open.
    storage::Status openTable();
    storage::Status closeTable();
    bool isOpen() const;
    // Save As: closes the table ("Can't Close Shelvarium"), copies the file to `CHANGEFILE`
    // ("Can't Copy Shelvarium"), makes the copy the catalogue and loads it.
    LoadOutcome saveAs(const std::string& CHANGEFILE);

    // --- State the widgets show -----------------------------------------------------------
    BookRecord& MOV() { return MOV_; } // the record buffer the entry fields are bound to
    const BookRecord& MOV() const { return MOV_; }
    // The file interface and the declared book table: the report runs read the catalogue
    // through the same table and record buffer, and close it when they end.
    storage::FileInterface& files() { return files_; }
    storage::DeclaredFile& REELVARIUM() { return REELVARIUM_; }
    const CatalogueLists& lists() const { return lists_; }
    // The printable fields for the report menus, which the window fills from the settings.
    Queue<FieldEntry>& FIELDQUEUE() { return lists_.FIELDQUEUE; }
    const ActiveList& ACT() const { return ACT_; }
    std::size_t tabCount() const { return tabs_.size(); }
    const std::string& tabCaption(std::size_t position) const;
    std::size_t SHEET() const { return SHEET_; } // the selected tab's position
    std::size_t selectedRow() const { return selectedRow_; }
    const CommandStates& commands() const { return commands_; }
    const std::string& CURRENTTEXT() const { return CURRENTTEXT_; }
    int CURRENTTAB() const { return CURRENTTAB_; }
    bool LISTBYSTARS() const { return LISTBYSTARS_; }
    long LETTER() const { return LETTER_; }
    std::int32_t TOTALENTRIES() const { return TOTALENTRIES_; }
    RecordPosition CURRENTPOINTER() const { return CURRENTPOINTER_; }
    const BookRecord& CURRENTRECORD() const { return CURRENTRECORD_; }
    const FixedString<180>& CURRENTSORTKEY() const { return CURRENTSORTKEY_; }
    bool RECORDCHANGED() const { return RECORDCHANGED_; }
    RecordPosition PENDINGADD() const { return PENDINGADD_; }
    int PENDINGFIND() const { return PENDINGFIND_; }
    const std::string& FINDSTRING() const { return FINDSTRING_; }
    bool IGNORECASE() const { return IGNORECASE_; }
    // The hit marks of the displayed book while a find tab exists.
    const std::vector<FindMark>& findMarks() const { return marks_; }

    // --- Browsing -------------------------------------------------------------------------
    void tabChange(std::size_t position); // the user selected another tab
    void rowChange(std::size_t row);      // the user moved the list's selection
    // Selects a row from the program (no save, no display; DISPLAYSELECTION shows it).
    void selectRow(std::size_t row);
    void letterJump(long letter);     // a letter button, 1 (A) to 26 (Z)
    void sortByAuthor(bool byAuthor); // the sort-order check box
    void DISPLAYSELECTION();
    void SELECTCURRENTENTRY();

    // --- Editing --------------------------------------------------------------------------
    void beginEdit(); // an entry field received the focus
    void add();
    void duplicate();
    void deleteBook();
    void save();
    void undo();
    // SAVERECORD: writes the record buffer as a new version of the displayed book. False when
    // it failed; the catalogue and the lists are then as before and the buffer keeps the
    // typed values.
    bool SAVERECORD();
    void DELETEPENDINGADD();

    // --- Find -----------------------------------------------------------------------------
    // Finds `text` (STRING(30)); with `ignoreCase` the text is upper-cased and kept so. Returns
    // the number of hits. A blank text does nothing. `progress` is told how far the search has
    // come and may stop it: a stopped find changes nothing (the text, the tabs, the lists, the
    // selection and the record buffer are as before it) and returns 0 without a notice.
    std::size_t find(const std::string& text, bool ignoreCase, const FindProgress& progress = {});

private:
    // The lists' routines.
    void INSERTQUEUE();
    void DELETEQUEUE();
    void removeFromLists(RecordPosition position);
    void removeFromAll(RecordPosition position);
    std::size_t allRowOf(RecordPosition position) const;
    void removeHit(RecordPosition position);
    void keepHit(RecordPosition displayed, RecordPosition saved);
    void BUILDTABQUEUE();
    void INSERTCATEGORY();
    void RENAMECATEGORIES();
    void DELETECATEGORY();
    void INSERTAUTHOR();
    void switchToCategory();
    void switchToAll();
    void selectTab(std::size_t position);
    void removeFindTab(); // with Undo enabled again when the undo list has entries
    void keepShownListAfterNoHits();
    ActiveList::DisplayField browseField() const;
    bool ADDRECORD(); // false when the add failed (and was reported)
    void restoreShownBook(const BookRecord& shown);
    void addOrDuplicate(bool duplicate);
    void appendUndo();
    bool undoEntryApplies();
    void restoreRows();
    void reselect();
    void restoreAfterFailedSave(RecordPosition displayed);
    bool saveTookPlace(RecordPosition displayed, RecordPosition saved);
    // Every change of the catalogue file: `change` runs one write that commits (a row write
    // outside a transaction, or a transaction's commit) and ends with the operation whose error
    // is returned (none when it worked). Then reopenIfWritesStopped.
    OperationError commitChange(const std::function<storage::Status()>& change);
    void reopenIfWritesStopped();

    // Helpers.
    int fieldNumberOfTab(std::size_t position) const { return static_cast<int>(position) + 46; }
    std::size_t categoryCount() const { return lists_.CATEGORYQUEUE.records(); }
    RecordPosition tablePosition();
    storage::Status getRecord(RecordPosition position);
    bool beginTransaction();
    void check(std::string_view caption, const OperationError& error);
    void check(std::string_view caption);
    void check(std::string_view caption, QueueStatus status);
    void notify(unsigned what);
    void setNewCommands(bool enabled);
    void setUndoCommands(bool enabled);
    void setSaveCommands(bool enabled);
    LocalStamp stamp() const { return clock_(); }

    storage::FileInterface& files_;
    CatalogueObserver* observer_ = nullptr;
    std::function<LocalStamp()> clock_ = localNow;

    std::string REELVARIUMFILE_;
    storage::DeclaredFile REELVARIUM_;
    BookRecord MOV_;
    ChangeRecord CHANGE_;
    CatalogueLists lists_;
    ActiveList ACT_{lists_};
    std::vector<std::string> tabs_{"ALL"};
    std::size_t SHEET_ = 1;
    std::size_t selectedRow_ = 0;
    CommandStates commands_;

    std::string CURRENTTEXT_ = "ALL";
    int CURRENTTAB_ = kAllTab;
    bool LISTBYSTARS_ = false;
    long LETTER_ = 0;
    std::int32_t TOTALENTRIES_ = 0;
    RecordPosition CURRENTPOINTER_ = 0;
    BookRecord CURRENTRECORD_;
    FixedString<180> CURRENTSORTKEY_;
    FixedString<100> NEWSORTKEY_;
    std::uint8_t CURRENTKEYTYPE_ = 0;
    bool RECORDCHANGED_ = false;
    RecordPosition PENDINGADD_ = 0;
    int PENDINGFIND_ = 0;
    std::string FINDSTRING_;
    bool IGNORECASE_ = false;
    std::vector<FindMark> marks_;

    // The number of the catalogue file in use, raised whenever another file (or a new one of
    // the same name) is opened; undo entries carry it.
    std::uint32_t catalogueNumber_ = 1;
    std::string loadedFile_;
};

} // namespace shv::catalogue
