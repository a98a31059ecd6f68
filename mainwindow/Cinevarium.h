#pragma once

#include "catalogue/OpenCatalogue.h"
#include "catalogue/SettingsVariables.h"
#include "mainwindow/FieldCaptions.h"
#include "mainwindow/ListTextModel.h"
#include "mainwindow/MainWindow.h"
#include "storage/driver/StorageSession.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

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

// The main procedure CINEVARIUM: it runs the start-up in order and connects the main window to
// the open catalogue for the whole run. The catalogue object (OpenCatalogue) owns the file,
// the record buffer, the lists, the tabs, the undo list and the find; this class forwards each
// user action to it and shows what it reports as changed. It holds no catalogue state.
class Cinevarium : public QObject, private catalogue::CatalogueObserver {
    Q_OBJECT

public:
    // `fileSystem` is where the catalogue files are (tests put one that fails in its place).
    explicit Cinevarium(StartHooks hooks = {},
                        storage::os::FileSystem& fileSystem = storage::os::realFileSystem());
    ~Cinevarium() override;

    // Start-up steps 1 to 14: afterwards the window is shown on the chosen catalogue and the
    // event loop may run. The end (closing the table) follows the window's close.
    void start(const StartOptions& options = {});

    // The load step: reopens the catalogue named by the settings' REELVARIUMFILE, rebuilds
    // every list and tab from it and shows the first book; the settings remember the file.
    void OPENREELVARIUM();
    // Displays the book of the list's selected row.
    void DISPLAYSELECTION();
    // The end of the run: closes the table (the window is closing or closed).
    void end();

    // Runs `action` on the catalogue and then shows, once, everything it changed. Command
    // handlers outside this class use it for each call that changes the catalogue.
    void perform(const std::function<void()>& action);
    // The typed values of the entry fields go into the record buffer, before a command that
    // uses it. False when a field refused its text (the user was told why; nothing changed).
    bool takeEntries();

    MainWindow& window() { return *window_; }
    catalogue::OpenCatalogue& catalogue() { return catalogue_; }
    const catalogue::CatalogueLists& lists() const { return catalogue_.lists(); }
    storage::FileInterface& files() { return session_.files(); }
    const catalogue::SettingsVariables& settings() const;
    const ColonCaptions& captions() const { return FC_; }

    // The window title for the open catalogue: TITLESTRING in full, " (", the path, ")".
    static QString windowTitleFor(const QString& cataloguePath);

    bool NEWFILE = false;

signals:
    // The first book of a load has been displayed (or the load found none).
    void loaded();

private:
    // What the catalogue reports.
    void changed(unsigned what) override;
    void errorReported(const catalogue::CheckedError& error) override;
    void warningRequested(long number, const std::string& T1, const std::string& T2,
                          const catalogue::OperationError& lastError) override;
    void noticeRequested(catalogue::Notice notice) override;
    void focusRequested(catalogue::FocusTarget target) override;
    void tabChangePosted() override;

    void show(unsigned what);
    void showTabs();
    void showList();
    void showBook();
    void showCommands();
    void moveFocus(catalogue::FocusTarget target);

    void setUpWindow();
    void onCommand(const QString& label);
    void onRowChanged(int row);
    void onTabChosen(int position);
    int chooseWidthUnits() const;

    StartHooks hooks_;
    storage::StorageSession session_;
    catalogue::OpenCatalogue catalogue_{session_.files()};
    ColonCaptions FC_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<ListTextModel> listModel_;
    std::unique_ptr<ListTextModel> categoryModel_;
    std::unique_ptr<ListTextModel> authorModel_;
    // While an action runs, what it changed is gathered here and shown once at its end.
    int performing_ = 0;
    unsigned pending_ = 0;
    // The focus the action asked for, given once the window shows its result.
    std::optional<catalogue::FocusTarget> pendingFocus_;
    std::size_t shownCategories_ = 0;
    std::size_t shownAuthors_ = 0;
    bool ended_ = false;
};

} // namespace shv::mainwindow
