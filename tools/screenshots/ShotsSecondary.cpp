// Scenes of the main window's small windows: the notes page, the librarian page, the About
// window and the rest, on books of the example collection.
#include "catalogue/BookRecord.h"
#include "catalogue/CatalogueFile.h"
#include "catalogue/CatalogueLoad.h"
#include "catalogue/DayNumber.h"
#include "mainwindow/secondary/AboutWindow.h"
#include "mainwindow/secondary/FindDialog.h"
#include "mainwindow/secondary/LibrarianPage.h"
#include "mainwindow/secondary/NotesPage.h"
#include "mainwindow/secondary/Notices.h"
#include "mainwindow/secondary/PictureWindow.h"
#include "mainwindow/secondary/SplashWindow.h"
#include "platform/Artwork.h"
#include "storage/driver/StorageSession.h"
#include "tools/screenshots/SceneRegistry.h"

#include <chrono>

namespace {

using namespace shv::mainwindow::secondary;
using shv::catalogue::BookRecord;
using shv::screenshots::SceneContext;
using shv::screenshots::SceneRegistration;

// The windows edit a record buffer that outlives them; a scene's window keeps its own here.
BookRecord& sceneRecord() {
    static BookRecord record;
    return record;
}

// The example collection's book with this title (the record buffer as the main window would
// hand it over), or a cleared record when the collection has none.
BookRecord exampleBook(const SceneContext& context, std::string_view title) {
    shv::storage::StorageSession session(shv::storage::os::realFileSystem());
    shv::storage::DeclaredFile REELVARIUM;
    BookRecord MOV;
    shv::catalogue::declareReelvarium(REELVARIUM, MOV, context.exampleFile().toStdString());
    BookRecord found;
    if (session.files().open(REELVARIUM, shv::catalogue::kCatalogueOpenMode).ok()) {
        shv::catalogue::walkCatalogue(session.files(), REELVARIUM, MOV,
                                      [&](shv::catalogue::RecordPosition) {
                                          if (MOV.TITLE == title) {
                                              found = MOV;
                                          }
                                      });
        session.files().close(REELVARIUM);
    }
    return found;
}

std::unique_ptr<QWidget> makeNotesPage(SceneContext& context) {
    sceneRecord() = exampleBook(context, "The Decline and Fall of the Roman Empire");
    return std::make_unique<NotesPage>(nullptr, sceneRecord());
}

std::unique_ptr<QWidget> makeLibrarianPage(SceneContext& context) {
    sceneRecord() = exampleBook(context, "Sense and Sensibility");
    BookRecord& MOV = sceneRecord();
    if (MOV.LENTTO.isBlank()) {
        // A loan as a user records it, so the page shows its dates filled in.
        MOV.LENTTO.assign("Margaret Dashwood");
        MOV.DATELENT.assign(std::to_string(*shv::catalogue::dayNumber(2026, 11, 2)));
    }
    return std::make_unique<LibrarianPage>(nullptr, MOV);
}

std::unique_ptr<QWidget> makeAbout(SceneContext&) {
    return std::make_unique<AboutWindow>(nullptr);
}

std::unique_ptr<QWidget> makeSplash(SceneContext&) {
    // Long enough to be pictured before it closes itself.
    return std::make_unique<SplashWindow>(nullptr, std::chrono::minutes(1));
}

std::unique_ptr<QWidget> makeFind(SceneContext&) {
    static shv::catalogue::FixedString<30> FINDSTRING("Austen");
    static std::uint8_t IGNORECASE = 1;
    return std::make_unique<FindDialog>(nullptr, FINDSTRING, IGNORECASE);
}

std::unique_ptr<QWidget> makeNewFileNotice(SceneContext&) {
    return std::make_unique<NewFileNotice>(nullptr);
}

std::unique_ptr<QWidget> makePressAddNotice(SceneContext&) {
    return std::make_unique<PressAddNotice>(nullptr);
}

std::unique_ptr<QWidget> makePictureWindow(SceneContext&) {
    // The program's own book emblem, drawn large, stands in for a book's scanned cover.
    const QSize size = shv::platform::artworkNaturalSize(u"Book.bmp") * 2;
    const QImage picture = shv::platform::artworkPixmap(u"Book.bmp", size, 1.0).toImage();
    return std::make_unique<PictureWindow>(nullptr, picture);
}

const SceneRegistration kNotes{"notes-page", "The notes page of a book", makeNotesPage};
const SceneRegistration kLibrarian{"librarian-page", "The librarian page of a lent book",
                                   makeLibrarianPage};
const SceneRegistration kAbout{"about", "The About window", makeAbout};
const SceneRegistration kSplash{"splash", "The start-up window", makeSplash};
const SceneRegistration kFind{"find-dialog", "The find dialog", makeFind};
const SceneRegistration kNewFile{"new-file-notice", "The first-time user's notice",
                                 makeNewFileNotice};
const SceneRegistration kPressAdd{"press-add-notice", "The notice of an empty catalogue",
                                  makePressAddNotice};
const SceneRegistration kPicture{"picture-window", "The full-size picture window",
                                 makePictureWindow};

} // namespace
