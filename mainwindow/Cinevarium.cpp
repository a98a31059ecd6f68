#include "mainwindow/Cinevarium.h"

#include "catalogue/CatalogueFile.h"
#include "catalogue/SettingsSetup.h"
#include "catalogue/Windows1252.h"
#include "mainwindow/Resolution.h"
#include "mainwindow/layout/LayoutClearance.h"
#include "mainwindow/layout/MainWindowLayout.h"
#include "mainwindow/secondary/MakerSettings.h"
#include "platform/Artwork.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "platform/WebLink.h"
#include "services/CheckError.h"
#include "services/CustomNames.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGuiApplication>
#include <QListView>
#include <QMenuBar>
#include <QScreen>
#include <algorithm>

namespace shv::mainwindow {

namespace {

// TITLESTRING: the product title at the head of the window title, 40 characters with its
// trailing blanks; the single quotes belong to it.
constexpr std::string_view kTitleString = "'Shelvarium - Vellox's Edition'";
constexpr std::size_t kTitleStringWidth = 40;

// The catalogue opened on first use, and the one created when that cannot be opened.
constexpr std::string_view kExampleFile = "Example.shv";
constexpr std::string_view kNewFile = "Newfile.shv";

// The commands whose action runs in this version of the window.
const QString kWorkingCommands[] = {
    QStringLiteral("?FILEEXIT"),        QStringLiteral("HELPCONTENTS"),
    QStringLiteral("HELPSEARCH"),       QStringLiteral("?SHELVARIUM"),
    QStringLiteral("?QUILLONSOFTWARE"), QStringLiteral("?CUSTOMFIELDS")};

// The factor the window aims for when the screen has room: the layout spread to one and a
// half times its design, roomy without filling a large screen.
constexpr double kPreferredFactor = 1.5;

QString fromBytes(std::string_view bytes) {
    return QString::fromStdString(catalogue::windows1252ToUtf8(bytes));
}

} // namespace

Cinevarium::Cinevarium(StartHooks hooks) : hooks_(std::move(hooks)) {
    catalogue::declareReelvarium(REELVARIUM_, MOV_, std::string());
}

Cinevarium::~Cinevarium() {
    end();
}

const catalogue::SettingsVariables& Cinevarium::settings() const {
    return catalogue::settingsVariables();
}

QString Cinevarium::windowTitleFor(const QString& cataloguePath) {
    QString title = QString::fromLatin1(kTitleString);
    title = title.leftJustified(static_cast<int>(kTitleStringWidth), u' ', true);
    return title + QStringLiteral(" (") + cataloguePath + QStringLiteral(")");
}

QString Cinevarium::catalogueFileName() const {
    return QString::fromStdString(settings().REELVARIUMFILE.text());
}

void Cinevarium::setUpWindow() {
    window_ = std::make_unique<MainWindow>();
    for (const QString& label : kWorkingCommands) {
        window_->markWorking(label);
    }
    listModel_ = std::make_unique<ListTextModel>([this] { return active_.records(); },
                                                 [this](std::size_t position) -> std::string_view {
                                                     const auto* text = active_.sortKeyAt(position);
                                                     return text == nullptr ? std::string_view()
                                                                            : text->view();
                                                 });
    categoryModel_ = std::make_unique<ListTextModel>(
        [this] { return lists_.CATEGORYQUEUE.records(); },
        [this](std::size_t position) -> std::string_view {
            const auto* entry = lists_.CATEGORYQUEUE.peek(position);
            return entry == nullptr ? std::string_view() : entry->CATEGORY.view();
        });
    authorModel_ = std::make_unique<ListTextModel>(
        [this] { return lists_.AUTHORQUEUE.records(); },
        [this](std::size_t position) -> std::string_view {
            const auto* entry = lists_.AUTHORQUEUE.peek(position);
            return entry == nullptr ? std::string_view() : entry->AUTHOR.view();
        });
    window_->setListModel(listModel_.get());
    window_->setDropLists(categoryModel_.get(), authorModel_.get());
    connect(window_.get(), &MainWindow::commandChosen, this, &Cinevarium::onCommand);
    connect(window_.get(), &MainWindow::rowChanged, this, &Cinevarium::onRowChanged);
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
    window_->setCommandEnabled(u"?UNDO", false);
    window_->setCommandEnabled(u"?REELUNDO", false);
    // 8. Captions, report menu texts and the field list follow the settings.
    window_->showMenuTexts(FIELDPRINTMENU(settings()));
    BUILDFIELDQUEUE(settings(), lists_.FIELDQUEUE);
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
        (void)files().close(REELVARIUM_);
        REELVARIUM_.name = variables.REELVARIUMFILE.text();
        if (!files().open(REELVARIUM_, catalogue::kCatalogueOpenMode)) {
            variables.REELVARIUMFILE.assign(kNewFile);
            REELVARIUM_.name = variables.REELVARIUMFILE.text();
            const catalogue::CreateOutcome created =
                catalogue::createCatalogueFile(files(), REELVARIUM_, MOV_);
            services::CHECKERROR(created.errors, window_.get());
            enableAddCommands();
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

void Cinevarium::enableAddCommands() {
    for (const auto label : {u"?NEW", u"?DUPLICATE", u"?REELNEW", u"?REELDUPLICATE"}) {
        window_->setCommandEnabled(label, true);
    }
}

void Cinevarium::OPENREELVARIUM() {
    catalogue::SettingsVariables& variables = catalogue::settingsVariables();
    // 1. The window title names the catalogue.
    window_->setWindowTitle(windowTitleFor(fromBytes(variables.REELVARIUMFILE.trimmed())));
    // 2. The ALL tab in title order, nothing pending.
    CURRENTTEXT = QStringLiteral("ALL");
    PENDINGADD = 0;
    enableAddCommands();
    LISTBYSTARS = false;
    if (auto* byAuthor = qobject_cast<QCheckBox*>(window_->control(u"?LISTBYSTARS"))) {
        const QSignalBlocker blocker(byAuthor);
        byAuthor->setChecked(false);
    }
    // 3 to 11. The lists are rebuilt from the catalogue, purged on the way; the table stays
    // open.
    window_->removeCategoryTabs();
    listModel_->beginChange();
    categoryModel_->beginChange();
    authorModel_->beginChange();
    REELVARIUM_.name = variables.REELVARIUMFILE.text();
    const catalogue::LoadOutcome outcome =
        catalogue::loadCatalogue(files(), REELVARIUM_, MOV_, lists_, active_);
    authorModel_->endChange();
    categoryModel_->endChange();
    listModel_->endChange();
    // The settings remember the catalogue, opened or not, so the next start tries it again.
    (void)catalogue::writeCatalogueFileSetting(variables);
    services::CHECKERROR(outcome.errors, window_.get());
    // 12. One tab per category, in ascending order after ALL.
    const std::size_t categories = lists_.CATEGORYQUEUE.records();
    for (std::size_t i = 1; i <= categories; ++i) {
        const auto* entry = lists_.CATEGORYQUEUE.peek(i);
        if (entry == nullptr) {
            continue;
        }
        window_->addCategoryTab(47 + static_cast<int>(i), fromBytes(entry->CATEGORY.trimmed()));
    }
    // 13 to 15. The first tab, its first row, the total, and that book displayed.
    window_->selectTab(1);
    window_->selectRow(1);
    TOTALENTRIES = static_cast<std::int32_t>(lists_.ALLQUEUE.records());
    window_->showTotal(TOTALENTRIES);
    if (TOTALENTRIES == 0) {
        window_->clearBook();
        window_->showLetter(0);
        window_->showPicture(QString());
    }
    DISPLAYSELECTION();
    emit loaded();
}

void Cinevarium::DISPLAYSELECTION() {
    // 1. An empty catalogue displays nothing.
    if (lists_.ALLQUEUE.records() == 0) {
        return;
    }
    // 2. The total.
    TOTALENTRIES = static_cast<std::int32_t>(lists_.ALLQUEUE.records());
    window_->showTotal(TOTALENTRIES);
    // 3. The selected row of the active list.
    const int row = std::max(1, window_->selectedRow());
    if (active_.get(static_cast<std::size_t>(row)) != catalogue::QueueStatus::Ok) {
        return;
    }
    CURRENTPOINTER = active_.POINTER();
    // 4. The letter of its display text: A is 1, a blank gives -32 (no letter).
    const unsigned char first = static_cast<unsigned char>(active_.SORTKEY().view().front());
    const int upper = (first >= 'a' && first <= 'z') ? first - 'a' + 'A' : first;
    LETTER = upper - 64;
    window_->showLetter(LETTER);
    // 6. The book itself, read by its record position, shown in the entries.
    const storage::Status read =
        files().get(REELVARIUM_, static_cast<std::uint32_t>(CURRENTPOINTER));
    if (!read.ok()) {
        services::CHECKERROR(QStringLiteral("Can't Select Shelvarium"), files(), window_.get());
    }
    window_->showBook(MOV_);
    // 7 to 9. What was displayed, for the save and the undo.
    CURRENTRECORD = MOV_;
    CURRENTSORTKEY.assign(LISTBYSTARS ? MOV_.AUTHORKEY.view() : MOV_.TITLEKEY.view());
    CURRENTKEYTYPE = active_.KEYTYPE();
    RECORDCHANGED = false;
    window_->setCommandEnabled(u"?SAVE", false);
    window_->setCommandEnabled(u"?REELSAVE", false);
    // 11. The picture box.
    window_->showPicture(fromBytes(MOV_.GRAPHICFILE.trimmed()));
}

void Cinevarium::onRowChanged(int) {
    DISPLAYSELECTION();
}

void Cinevarium::onCommand(const QString& label) {
    if (label == u"?FILEEXIT") {
        window_->close();
    } else if (label == u"HELPCONTENTS") {
        platform::showHelp(window_.get());
    } else if (label == u"HELPSEARCH") {
        platform::showHelp(window_.get(), QStringLiteral("search"));
    } else if (label == u"?SHELVARIUM") {
        (void)platform::openWebAddress(secondary::productAddress());
    } else if (label == u"?QUILLONSOFTWARE") {
        (void)platform::openWebAddress(secondary::makerAddress());
    } else if (label == u"?CUSTOMFIELDS") {
        // The captions, the report menu texts and the field list follow the new names.
        services::CUSTOMNAMES(window_.get());
        FIELDCOMMA(settings(), FC_);
        window_->showCaptions(FC_, settings());
        window_->showMenuTexts(FIELDPRINTMENU(settings()));
        BUILDFIELDQUEUE(settings(), lists_.FIELDQUEUE);
    }
}

void Cinevarium::end() {
    if (ended_) {
        return;
    }
    ended_ = true;
    if (REELVARIUM_.state.has(storage::statebit::kOpen)) {
        (void)files().close(REELVARIUM_);
    }
}

} // namespace shv::mainwindow
