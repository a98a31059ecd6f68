#include "mainwindow/Cinevarium.h"

#include "catalogue/CatalogueFile.h"
#include "catalogue/SettingsSetup.h"
#include "catalogue/Windows1252.h"
#include "mainwindow/Resolution.h"
#include "mainwindow/SecondaryCommands.h"
#include "mainwindow/editing/EntryFields.h"
#include "mainwindow/layout/LayoutClearance.h"
#include "mainwindow/layout/MainWindowLayout.h"
#include "mainwindow/menus/WindowMenus.h"
#include "mainwindow/reportsmenu/ReportsMenu.h"
#include "mainwindow/secondary/MakerSettings.h"
#include "mainwindow/secondary/Notices.h"
#include "platform/Artwork.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "platform/WebLink.h"
#include "services/CheckError.h"
#include "services/CustomNames.h"
#include "services/StandardWarning.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QListView>
#include <QMenuBar>
#include <QScreen>
#include <algorithm>
#include <utility>

namespace shv::mainwindow {

namespace {

// TITLESTRING: the product title at the head of the window title, 40 characters with its
// trailing blanks; the single quotes belong to it.
constexpr std::string_view kTitleString = "'Shelvarium - Vellox's Edition'";
constexpr std::size_t kTitleStringWidth = 40;

// The catalogue opened on first use, and the one created when that cannot be opened.
constexpr std::string_view kExampleFile = "Example.shv";
constexpr std::string_view kNewFile = "Newfile.shv";

// The factor the window aims for when the screen has room: the layout spread to one and a
// half times its design, roomy without filling a large screen.
constexpr double kPreferredFactor = 1.5;

QString fromBytes(std::string_view bytes) {
    return QString::fromStdString(catalogue::windows1252ToUtf8(bytes));
}

// The book commands: the same action for the button and the Book menu item.
void addBook(Cinevarium& p) {
    p.perform([&p] { p.catalogue().add(); });
}
void duplicateBook(Cinevarium& p) {
    if (p.takeEntries()) {
        p.perform([&p] { p.catalogue().duplicate(); });
    }
}
void deleteBook(Cinevarium& p) {
    p.perform([&p] { p.catalogue().deleteBook(); });
}
void saveBook(Cinevarium& p) {
    if (p.takeEntries()) {
        p.perform([&p] { p.catalogue().save(); });
    }
}
void undoCommand(Cinevarium& p) {
    p.perform([&p] { p.catalogue().undo(); });
}

void showHelpContents(Cinevarium& p) {
    platform::showHelp(&p.window());
}
void showHelpSearch(Cinevarium& p) {
    platform::showHelp(&p.window(), QStringLiteral("search"));
}
void openProductPage(Cinevarium&) {
    (void)platform::openWebAddress(secondary::productAddress());
}
void openMakerPage(Cinevarium&) {
    (void)platform::openWebAddress(secondary::makerAddress());
}
void exitProgram(Cinevarium& p) {
    p.window().close();
}

// Every command whose action runs, by its control label: the dispatch of onCommand and the
// list of working commands in one table (one line per command).
struct Command {
    QStringView label;
    void (*run)(Cinevarium&);
};
const Command kCommands[] = {
    {u"?FILEEXIT", exitProgram},
    {u"HELPCONTENTS", showHelpContents},
    {u"HELPSEARCH", showHelpSearch},
    {u"?SHELVARIUM", openProductPage},
    {u"?QUILLONSOFTWARE", openMakerPage},
    {u"?CUSTOMFIELDS", nullptr}, // the field names: Cinevarium::onCommand
    {u"?NEW", addBook},
    {u"?REELNEW", addBook},
    {u"?DUPLICATE", duplicateBook},
    {u"?REELDUPLICATE", duplicateBook},
    {u"?DELETE", deleteBook},
    {u"?REELDELETE", deleteBook},
    {u"?SAVE", saveBook},
    {u"?REELSAVE", saveBook},
    {u"?UNDO", undoCommand},
    {u"?REELUNDO", undoCommand},
    {u"?FILENEW", menus::fileNew},
    {u"?FILEOPEN", menus::fileOpen},
    {u"?FILESAVEAS", menus::fileSaveAs},
    {u"?CONVERTTOCSV", menus::convertToCsv},
    {u"?CONVERTFROMCSV", menus::convertFromCsv},
    {u"?FIND", menus::find},
    {u"?REELFIND", menus::find},
    // The small windows on the displayed book.
    {u"?COMMENT", editNotes},
    {u"?LIBRARYWINDOW", editLibrarian},
    {u"?ADDBUTTON", chooseGraphic},
    {u"?GRAPHICNEW", chooseGraphic},
    {u"?IMAGEBUTTON", viewGraphic},
    {u"?GRAPHICVIEW", viewGraphic},
};

} // namespace

Cinevarium::Cinevarium(StartHooks hooks, storage::os::FileSystem& fileSystem)
    : hooks_(std::move(hooks)), session_(fileSystem) {
    catalogue_.setObserver(this);
}

Cinevarium::~Cinevarium() {
    end();
    catalogue_.setObserver(nullptr);
}

const catalogue::SettingsVariables& Cinevarium::settings() const {
    return catalogue::settingsVariables();
}

QString Cinevarium::windowTitleFor(const QString& cataloguePath) {
    QString title = QString::fromLatin1(kTitleString);
    title = title.leftJustified(static_cast<int>(kTitleStringWidth), u' ', true);
    return title + QStringLiteral(" (") + cataloguePath + QStringLiteral(")");
}

void Cinevarium::setUpWindow() {
    window_ = std::make_unique<MainWindow>();
    for (const Command& command : kCommands) {
        window_->markWorking(command.label);
    }
    for (const QString& label : reportCommandLabels()) {
        window_->markWorking(label);
    }
    const catalogue::OpenCatalogue& open = catalogue_;
    listModel_ = std::make_unique<ListTextModel>(
        [&open] { return open.ACT().records(); },
        [&open](std::size_t position) -> std::string_view {
            const auto* text = open.ACT().sortKeyAt(position);
            return text == nullptr ? std::string_view() : text->view();
        });
    categoryModel_ = std::make_unique<ListTextModel>(
        [&open] { return open.lists().CATEGORYQUEUE.records(); },
        [&open](std::size_t position) -> std::string_view {
            const auto* entry = open.lists().CATEGORYQUEUE.peek(position);
            return entry == nullptr ? std::string_view() : entry->CATEGORY.view();
        });
    authorModel_ = std::make_unique<ListTextModel>(
        [&open] { return open.lists().AUTHORQUEUE.records(); },
        [&open](std::size_t position) -> std::string_view {
            const auto* entry = open.lists().AUTHORQUEUE.peek(position);
            return entry == nullptr ? std::string_view() : entry->AUTHOR.view();
        });
    // The entry fields write what the user types into the record buffer, and entering one
    // begins an edit.
    editing::EntryFields& fields = window_->entryFields();
    fields.bind(&catalogue_.MOV());
    connect(&fields, &editing::EntryFields::editBegun, this,
            [this] { perform([this] { catalogue_.beginEdit(); }); });
    window_->setListModel(listModel_.get());
    window_->setDropLists(categoryModel_.get(), authorModel_.get());
    connect(window_.get(), &MainWindow::commandChosen, this, &Cinevarium::onCommand);
    connect(window_.get(), &MainWindow::rowChanged, this, &Cinevarium::onRowChanged);
    connect(window_.get(), &MainWindow::tabChosen, this, &Cinevarium::onTabChosen);
    connect(window_.get(), &MainWindow::letterChosen, this,
            [this](int letter) { perform([this, letter] { catalogue_.letterJump(letter); }); });
    connect(window_.get(), &MainWindow::sortOrderChosen, this, [this](bool byAuthor) {
        perform([this, byAuthor] { catalogue_.sortByAuthor(byAuthor); });
    });
    connect(window_.get(), &MainWindow::closeRequested, this, &Cinevarium::end);
}

int Cinevarium::chooseWidthUnits() const {
    // Never narrower than the narrowest width at which RESOLUTION gives every control room of
    // its own: narrower, the picture box would cover the letter buttons and the tool bar's
    // captions each other (and at the design width the picture and its buttons would still
    // stand at the window's origin, on the tabs).
    const int clean =
        std::max(kDesignWidth + 1, narrowestCleanWidth(window_->controls(), mainWindowControls()));
    const QScreen* screen = window_->screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return clean;
    }
    // The largest factor up to the preferred one at which the whole window fits on the screen
    // with room for its frame.
    const QRect room = screen->availableGeometry();
    const platform::DialogUnits& units = window_->units();
    const double widthFactor = 0.92 * room.width() / units.x(kDesignWidth);
    const int frameAndMenu = 48 + window_->menuBar()->sizeHint().height();
    const double heightFactor =
        static_cast<double>(room.height() - frameAndMenu) / units.y(kDesignHeight);
    const double factor = std::min({kPreferredFactor, widthFactor, heightFactor});
    return std::max(clean, static_cast<int>(kDesignWidth * factor));
}

void Cinevarium::start(const StartOptions& options) {
    // 1. The main window from its definition, bound to the lists.
    setUpWindow();
    // 2. The help file is "Book.hlp": the platform's help window shows its pages, and F1
    // opens it.
    platform::installHelpKey(window_.get());
    // 3. The field captions and settings.
    catalogue::SETUPINITVARIABLES();
    // 4. The splash window, until it closes.
    if (hooks_.splash) {
        hooks_.splash(window_.get());
    }
    // 5. The main window opens with its icon.
    const int widthUnits =
        options.windowWidthUnits > 0 ? options.windowWidthUnits : chooseWidthUnits();
    const ResolutionFactor k = ResolutionFactor::forWidth(widthUnits);
    const int heightUnits =
        resolutionApplies(widthUnits) ? k.scale(3) + k.scale(249) + 3 : kDesignHeight;
    window_->resizeToUnits(widthUnits, heightUnits);
    // Controls keep their places when the window is resized, so it may grow but not shrink
    // below the room they take.
    window_->setMinimumSize(window_->size());
    window_->setWindowIcon(platform::artworkIcon(u"book.ico"));
    window_->show();
    // 6. A window wider than its design spreads its controls over the room.
    if (resolutionApplies(window_->widthUnits())) {
        window_->applyResolution();
        if (hooks_.exclamation) {
            hooks_.exclamation();
        }
    }
    // 7. Nothing to undo yet.
    showCommands();
    // 8. Captions, report menu texts and the field list follow the settings.
    window_->showMenuTexts(FIELDPRINTMENU(settings()));
    BUILDFIELDQUEUE(settings(), catalogue_.FIELDQUEUE());
    FIELDCOMMA(settings(), FC_);
    window_->showCaptions(FC_, settings());
    // 9. The ALL tab.
    window_->selectTab(1);
    // 10. The catalogue to open: the one named on the command line, else the remembered one.
    NEWFILE = false;
    catalogue::SettingsVariables& variables = catalogue::settingsVariables();
    catalogue::readCatalogueFileSetting(variables);
    if (!options.argumentProblem.isEmpty()) {
        platform::showMessage(window_.get(), {options.argumentProblem, QStringLiteral("Shelvarium"),
                                              platform::MessageIcon::Warning, platform::ButtonOk,
                                              platform::ButtonOk});
    }
    if (!options.catalogueFile.isEmpty()) {
        variables.REELVARIUMFILE.assign(options.catalogueFile.toStdString());
    }
    // 11. First use: the example collection, or else a new catalogue.
    if (variables.REELVARIUMFILE.isBlank()) {
        variables.REELVARIUMFILE.assign(kExampleFile);
        catalogue_.setFileName(variables.REELVARIUMFILE.text());
        if (!catalogue_.openTable().ok()) {
            variables.REELVARIUMFILE.assign(kNewFile);
            catalogue_.setFileName(variables.REELVARIUMFILE.text());
            perform([this] { (void)catalogue_.createFile(); });
            NEWFILE = true;
        }
    }
    // 12. The load step.
    OPENREELVARIUM();
    // 13. The Add button takes the input focus.
    if (QWidget* add = window_->control(u"?NEW"); add != nullptr && add->isEnabled()) {
        add->setFocus();
    } else {
        window_->list()->setFocus();
    }
    // 14. The notice about the new catalogue, after the main window.
    if (NEWFILE) {
        if (hooks_.newFileNotice) {
            hooks_.newFileNotice(window_.get());
        }
        NEWFILE = false;
    }
}

void Cinevarium::OPENREELVARIUM() {
    catalogue::SettingsVariables& variables = catalogue::settingsVariables();
    // The window title names the catalogue.
    window_->setWindowTitle(windowTitleFor(fromBytes(variables.REELVARIUMFILE.trimmed())));
    // The file stays open when it is the one open already (the start-up's check left it so).
    if (catalogue_.REELVARIUMFILE() != variables.REELVARIUMFILE.text()) {
        catalogue_.setFileName(variables.REELVARIUMFILE.text());
    }
    perform([this] { (void)catalogue_.OPENREELVARIUM(); });
    // The settings remember the catalogue, opened or not, so the next start tries it again.
    (void)catalogue::writeCatalogueFileSetting(variables);
    emit loaded();
}

void Cinevarium::DISPLAYSELECTION() {
    perform([this] {
        catalogue_.selectRow(static_cast<std::size_t>(std::max(1, window_->selectedRow())));
        catalogue_.DISPLAYSELECTION();
    });
}

void Cinevarium::perform(const std::function<void()>& action) {
    ++performing_;
    action();
    --performing_;
    if (performing_ != 0) {
        return;
    }
    if (pending_ != 0) {
        show(std::exchange(pending_, 0u));
    }
    // The focus moves last: a field that receives it begins an edit, which is an action of
    // its own.
    if (pendingFocus_) {
        moveFocus(*std::exchange(pendingFocus_, std::nullopt));
    }
}

bool Cinevarium::takeEntries() {
    return window_->entryFields().collect(catalogue_.MOV());
}

void Cinevarium::onRowChanged(int row) {
    // Leaving the row saves the edit: a field that refuses its text keeps the user on the
    // displayed book.
    if (!takeEntries()) {
        window_->selectRow(static_cast<int>(catalogue_.selectedRow()));
        return;
    }
    perform([this, row] { catalogue_.rowChange(static_cast<std::size_t>(row)); });
}

void Cinevarium::onTabChosen(int position) {
    perform([this, position] { catalogue_.tabChange(static_cast<std::size_t>(position)); });
}

void Cinevarium::onCommand(const QString& label) {
    // The Reports and Labels items: the report procedure, then the load step.
    if (runReportCommand(catalogue_, window_.get(), label, [this] { OPENREELVARIUM(); })) {
        return;
    }
    if (label == u"?CUSTOMFIELDS") {
        // The captions, the report menu texts and the field list follow the new names.
        services::CUSTOMNAMES(window_.get());
        FIELDCOMMA(settings(), FC_);
        window_->showCaptions(FC_, settings());
        window_->showMenuTexts(FIELDPRINTMENU(settings()));
        BUILDFIELDQUEUE(settings(), catalogue_.FIELDQUEUE());
        return;
    }
    for (const Command& command : kCommands) {
        if (command.label == label && command.run != nullptr) {
            command.run(*this);
            return;
        }
    }
}

// --- What the catalogue reports ---------------------------------------------------------------

void Cinevarium::changed(unsigned what) {
    pending_ |= what;
    if (performing_ == 0) {
        show(std::exchange(pending_, 0u));
    }
}

void Cinevarium::errorReported(const catalogue::CheckedError& error) {
    services::CHECKERROR(QString::fromStdString(error.caption), error.error, window_.get());
}

void Cinevarium::warningRequested(long number, const std::string& T1, const std::string& T2,
                                  const catalogue::OperationError& lastError) {
    services::showStandardWarning({window_.get(), lastError}, number, fromBytes(T1), fromBytes(T2));
}

void Cinevarium::noticeRequested(catalogue::Notice notice) {
    switch (notice) {
    case catalogue::Notice::PressAdd:
        secondary::PressAddNotice::run(window_.get());
        break;
    case catalogue::Notice::NoMatchingBooks:
        platform::showMessage(window_.get(), {QStringLiteral("No Matching Books Were Found"),
                                              QStringLiteral("Find Matching Book Entries"),
                                              platform::MessageIcon::None, platform::ButtonOk,
                                              platform::ButtonOk});
        break;
    }
}

void Cinevarium::focusRequested(catalogue::FocusTarget target) {
    if (performing_ != 0) {
        pendingFocus_ = target;
        return;
    }
    moveFocus(target);
}

void Cinevarium::moveFocus(catalogue::FocusTarget target) {
    QWidget* control =
        target == catalogue::FocusTarget::Title ? window_->control(u"?MOV:TITLE") : window_->list();
    if (control != nullptr) {
        control->setFocus();
    }
}

void Cinevarium::tabChangePosted() {
    // Delivered as the user's tab change once the current event is done.
    QMetaObject::invokeMethod(
        this, [this] { onTabChosen(static_cast<int>(catalogue_.SHEET())); }, Qt::QueuedConnection);
}

// --- Showing the catalogue's state ------------------------------------------------------------

void Cinevarium::show(unsigned what) {
    if (!window_) {
        return;
    }
    if ((what & catalogue::change::kTabs) != 0) {
        showTabs();
    }
    if ((what & catalogue::change::kList) != 0) {
        showList();
    }
    if ((what & (catalogue::change::kList | catalogue::change::kSelection)) != 0) {
        window_->selectRow(static_cast<int>(catalogue_.selectedRow()));
    }
    if ((what & catalogue::change::kBook) != 0) {
        showBook();
        // The hits are marked in the fields; a new find leaves the focus on the last hit.
        if (catalogue_.PENDINGFIND() != 0) {
            window_->entryFields().showMarks(catalogue_.findMarks(),
                                             (what & catalogue::change::kTabs) != 0);
        }
    }
    if ((what & catalogue::change::kCommands) != 0) {
        showCommands();
    }
    window_->showTotal(catalogue_.TOTALENTRIES());
    window_->showLetter(static_cast<int>(catalogue_.LETTER()));
    window_->showSortByAuthor(catalogue_.LISTBYSTARS());
}

void Cinevarium::showTabs() {
    QStringList captions;
    for (std::size_t position = 1; position <= catalogue_.tabCount(); ++position) {
        captions << fromBytes(
            catalogue::FixedString<280>(catalogue_.tabCaption(position)).trimmed());
    }
    window_->showTabs(captions, static_cast<int>(catalogue_.SHEET()));
}

void Cinevarium::showList() {
    listModel_->refresh();
    // The drop lists only ever change by a category or an author more or less; they are read
    // again only then, and the displayed book's texts go back into their entries.
    const std::size_t categories = catalogue_.lists().CATEGORYQUEUE.records();
    const std::size_t authors = catalogue_.lists().AUTHORQUEUE.records();
    if (categories != shownCategories_ || authors != shownAuthors_) {
        shownCategories_ = categories;
        shownAuthors_ = authors;
        categoryModel_->refresh();
        authorModel_->refresh();
        showBook();
    }
}

void Cinevarium::showBook() {
    const catalogue::BookRecord& MOV = catalogue_.MOV();
    window_->showBook(MOV);
    window_->showPicture(fromBytes(MOV.GRAPHICFILE.trimmed()));
}

void Cinevarium::showCommands() {
    const catalogue::CommandStates& states = catalogue_.commands();
    const std::pair<QStringView, bool> commands[] = {
        {u"?NEW", states.NEW},         {u"?DUPLICATE", states.DUPLICATE},
        {u"?REELNEW", states.REELNEW}, {u"?REELDUPLICATE", states.REELDUPLICATE},
        {u"?SAVE", states.SAVE},       {u"?REELSAVE", states.REELSAVE},
        {u"?UNDO", states.UNDO},       {u"?REELUNDO", states.REELUNDO},
    };
    for (const auto& [label, enabled] : commands) {
        window_->setCommandEnabled(label, enabled);
    }
}

void Cinevarium::end() {
    if (ended_) {
        return;
    }
    ended_ = true;
    (void)catalogue_.closeTable();
}

} // namespace shv::mainwindow
