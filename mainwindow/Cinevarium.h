#pragma once

#include "catalogue/ActiveList.h"
#include "catalogue/BookRecord.h"
#include "catalogue/CatalogueLoad.h"
#include "catalogue/ListEntries.h"
#include "catalogue/SettingsVariables.h"
#include "mainwindow/FieldCaptions.h"
#include "mainwindow/ListTextModel.h"
#include "mainwindow/MainWindow.h"
#include "storage/driver/DeclaredFile.h"
#include "storage/driver/StorageSession.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace shv::mainwindow {

// What the start-up asks of the windows and sounds around the main window. The program uses
// the real ones; tests put recorders in their place.
struct StartHooks {
    std::function<void(QWidget* parent)> splash;        // REELSPLASH: shown until it closes
    std::function<void(QWidget* parent)> newFileNotice; // NEWFILEOPENED
    std::function<void()> exclamation;                  // the system's exclamation beep
};

// How the program was started.
struct StartOptions {
    // A catalogue named on the command line: opened instead of the remembered one (and
    // remembered in its place). Empty for the usual choice.
    QString catalogueFile;
    // Why the catalogue named on the command line cannot be opened; told to the user before
    // the usual choice is made.
    QString argumentProblem;
    // The window's client width in dialog units; 0 chooses it from the screen.
    int windowWidthUnits = 0;
};

// The main procedure CINEVARIUM: it owns the catalogue table, its record buffer, the in-memory
// lists and the main window for the whole run, runs the start-up in order, loads the catalogue
// (OPENREELVARIUM) and displays the selected book. Widgets only show its state.
class Cinevarium : public QObject {
    Q_OBJECT

public:
    explicit Cinevarium(StartHooks hooks = {});
    ~Cinevarium() override;

    // Start-up steps 1 to 14: afterwards the window is shown on the chosen catalogue and the
    // event loop may run. The end (closing the table) follows the window's close.
    void start(const StartOptions& options = {});

    // The load step: reopens the catalogue named by REELVARIUMFILE and rebuilds every list
    // and tab from it.
    void OPENREELVARIUM();
    // Displays the book of the list's selected row.
    void DISPLAYSELECTION();
    // The end of the run: closes the table (the window is closing or closed).
    void end();

    MainWindow& window() { return *window_; }
    catalogue::CatalogueLists& lists() { return lists_; }
    catalogue::BookRecord& MOV() { return MOV_; }
    storage::DeclaredFile& REELVARIUM() { return REELVARIUM_; }
    storage::FileInterface& files() { return session_.files(); }
    const catalogue::SettingsVariables& settings() const;
    const ColonCaptions& captions() const { return FC_; }

    // The window title for the open catalogue: TITLESTRING in full, " (", the path, ")".
    static QString windowTitleFor(const QString& cataloguePath);

    // The procedure's state, under the names the rest of the window uses.
    QString CURRENTTEXT;
    bool LISTBYSTARS = false;
    std::int32_t TOTALENTRIES = 0;
    std::int32_t PENDINGADD = 0;
    std::int32_t CURRENTPOINTER = 0;
    int LETTER = 0;
    catalogue::BookRecord CURRENTRECORD;
    catalogue::FixedString<180> CURRENTSORTKEY;
    std::uint8_t CURRENTKEYTYPE = 0;
    bool RECORDCHANGED = false;
    bool NEWFILE = false;

signals:
    // The first book of a load has been displayed (or the load found none).
    void loaded();

private:
    void setUpWindow();
    void onCommand(const QString& label);
    void onRowChanged(int row);
    int chooseWidthUnits() const;
    QString catalogueFileName() const;
    void enableAddCommands();

    StartHooks hooks_;
    storage::StorageSession session_{storage::os::realFileSystem()};
    catalogue::BookRecord MOV_;
    storage::DeclaredFile REELVARIUM_;
    catalogue::CatalogueLists lists_;
    catalogue::ActiveList active_{lists_};
    ColonCaptions FC_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<ListTextModel> listModel_;
    std::unique_ptr<ListTextModel> categoryModel_;
    std::unique_ptr<ListTextModel> authorModel_;
    bool ended_ = false;
};

} // namespace shv::mainwindow
