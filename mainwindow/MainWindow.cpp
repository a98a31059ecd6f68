/*
 * Builds the main window from the declared controls and menus, turns the user's clicks, keys and
 * selections into signals, and offers methods that display what they are handed. Positions, rows
 * and letters are numbered from 1 on the outside and from 0 inside Qt, so the conversion happens
 * here in both directions. Methods that move a selection from code keep the matching signal from
 * going out, so showing a result does not look like a user action. A command becomes usable only
 * when two sets of labels, one for working and one for enabled commands, both hold it.
 */
#include "mainwindow/MainWindow.h"

#include "catalogue/BookRecord.h"
#include "catalogue/Windows1252.h"
#include "mainwindow/Resolution.h"
#include "mainwindow/editing/EntryFields.h"
#include "mainwindow/layout/MainWindowLayout.h"
#include "mainwindow/layout/MenuBarLayout.h"
#include "mainwindow/secondary/MakerSettings.h"
#include "platform/Artwork.h"
#include "platform/Fonts.h"
#include "platform/Pictures.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>

namespace shv::mainwindow {

namespace {

// Said by every menu item whose action is not built yet.
const QString kLaterTip = QStringLiteral("Not available yet: comes in a later version");

// The names of the two standard help items, which the layout gives no control label.
constexpr std::string_view kHelpContents = "HELPCONTENTS";
constexpr std::string_view kHelpSearch = "HELPSEARCH";

// The bytes go through UTF-8 because QString::fromStdString expects that encoding.
QString fromBytes(std::string_view bytes) {
    return QString::fromStdString(catalogue::windows1252ToUtf8(bytes));
}

} // namespace

// The order matters: the control table must exist before the entry fields, the caption levelling
// and the menu, since refreshing a menu command also looks its label up among the controls.
// Commands are connected after the menu is built because connecting walks the finished list of
// actions.
MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("P1$WINDOW"));
    setFont(platform::windowFont());
    setWindowIcon(platform::artworkIcon(u"book.ico"));
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFont(font());
    setCentralWidget(client);
    controls_ = std::make_unique<platform::ControlTable>(client, mainWindowControlDeclarations(),
                                                         platform::DialogUnits(font()));
    entryFields_ = std::make_unique<editing::EntryFields>(*controls_);
    levelCaptions();
    buildMenuBar();
    // The maker's item names the maker the program was built for.
    action(u"?QUILLONSOFTWARE")->setText(secondary::makerMenuText());
    connectCommands();
    connectBrowseControls();
    // Only the interval is set here; the timer starts when the window becomes active.
    focusTimer_.setInterval(200);
    resizeToUnits(kDesignWidth, kDesignHeight);
}

MainWindow::~MainWindow() = default;

// Searches the menu items by object name and gives null for a label that no item carries, so
// callers check the result.
QAction* MainWindow::action(QStringView label) const {
    for (QAction* item : actions_) {
        if (item->objectName() == label) {
            return item;
        }
    }
    return nullptr;
}

QListView* MainWindow::list() const {
    return controls_->get<QListView>(u"?REELLIST");
}
QTabWidget* MainWindow::sheet() const {
    return controls_->get<QTabWidget>(u"?SHEET");
}

int MainWindow::widthUnits() const {
    return units().unitsX(centralWidget()->width());
}

// The units describe the client area alone, so the menu bar's height in pixels is added on top.
void MainWindow::resizeToUnits(int widthUnits, int heightUnits) {
    const int menuHeight = menuBar()->sizeHint().height();
    resize(units().x(widthUnits), menuHeight + units().y(heightUnits));
}

// The caption margins are computed from the controls' current geometry, so they are worked out
// again after RESOLUTION has run.
void MainWindow::applyResolution() {
    RESOLUTION(*controls_, mainWindowControls(), widthUnits());
    levelCaptions();
}

void MainWindow::levelCaptions() {
    // A caption's box starts a little below its entry's: a margin on one side moves the
    // caption's centred text onto the middle line of the entry, so that the two read as one
    // line at every width.
    for (const CaptionPair& pair : captionPairs()) {
        auto* label = controls_->get<QLabel>(pair.captionLabel);
        QWidget* entry = controls_->widget(pair.entryLabel);
        if (label == nullptr || entry == nullptr) {
            continue;
        }
        // This is twice the distance between the two middle lines, because a margin on one side
        // moves centred text by only half its size. With an entry at y 10, height 20, and a label
        // at y 12, height 12, the shift is 40 - 36 = 4: a top margin of 4 moves the text from 18
        // down to 20.
        const int shift =
            2 * (entry->y() + entry->height() / 2) - (2 * label->y() + label->height());
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // A positive shift becomes a top margin and a negative one a bottom margin; the other side
        // stays 0.
        label->setContentsMargins(0, std::max(0, shift), 0, std::max(0, -shift));
    }
    // The total stands on the line of its caption "Total Books:" in a smaller font: a margin
    // above it brings its baseline down to the caption's.
    auto* caption = controls_->get<QLabel>(u"?TOTMOV");
    auto* total = controls_->get<QLabel>(u"?TOTALENTRIES");
    if (caption != nullptr && total != nullptr) {
        // A baseline lies at the top of the label plus the font's ascent. For a caption at y 100
        // with ascent 12 and a total at y 100 with ascent 9, the drop is 112 - 109 = 3.
        const int drop = caption->y() + QFontMetrics(caption->font()).ascent() -
                         (total->y() + QFontMetrics(total->font()).ascent());
        total->setContentsMargins(0, std::max(0, drop), 0, 0);
        controls_->refit(u"?TOTALENTRIES");
    }
}

void MainWindow::buildMenuBar() {
    for (const MenuDeclaration& declaredMenu : menuBarLayout()) {
        QMenu* menu = menuBar()->addMenu(QString::fromLatin1(declaredMenu.text));
        // A menu without a control label is named after its text without the mnemonic mark, so
        // "&Help" would become "Help".
        const QString menuName = declaredMenu.control.empty()
                                     ? QString::fromLatin1(declaredMenu.text).remove(u'&')
                                     : QString::fromLatin1(declaredMenu.control);
        menu->setObjectName(menuName);
        menu->menuAction()->setObjectName(menuName);
        menu->setToolTipsVisible(true);
        int standardItems = 0;
        for (const MenuItemDeclaration& item : declaredMenu.items) {
            if (item.isSeparator()) {
                menu->addSeparator();
                continue;
            }
            QAction* entry = menu->addAction(QString::fromLatin1(item.text));
            QString name = QString::fromLatin1(item.control);
            if (name.isEmpty()) {
                // The first unlabelled item of a menu becomes HELPCONTENTS and a later one
                // HELPSEARCH, so their order in the layout decides which is which.
                name = QString::fromLatin1(standardItems++ == 0 ? kHelpContents : kHelpSearch);
            }
            entry->setObjectName(name);
            if (!item.shortcut.empty()) {
                entry->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
            }
            actions_.push_back(entry);
            // Each item starts as enabled by the procedure, yet stays grey until markWorking names
            // it, since refreshCommand asks for both.
            enabledByProcedure_.insert(name);
            refreshCommand(name);
        }
    }
}

void MainWindow::connectCommands() {
    for (QAction* item : actions_) {
        // The name is copied into the handler when the connection is made, so the object name must
        // already be final.
        connect(item, &QAction::triggered, this,
                [this, name = item->objectName()] { emit commandChosen(name); });
    }
    for (const QString& label : commandButtonLabels()) {
        if (auto* button = controls_->get<QAbstractButton>(label)) {
            enabledByProcedure_.insert(label);
            connect(button, &QAbstractButton::clicked, this,
                    [this, label] { emit commandChosen(label); });
            refreshCommand(label);
        }
    }
    // These two buttons get the same treatment as the labels from commandButtonLabels; a label
    // without a button is skipped.
    for (const QString& label : {QStringLiteral("?IMAGEBUTTON"), QStringLiteral("?ADDBUTTON")}) {
        if (auto* button = controls_->get<QAbstractButton>(label)) {
            enabledByProcedure_.insert(label);
            connect(button, &QAbstractButton::clicked, this,
                    [this, label] { emit commandChosen(label); });
            refreshCommand(label);
        }
    }
}

void MainWindow::connectBrowseControls() {
    connect(sheet(), &QTabWidget::currentChanged, this,
            [this](int index) { emit tabChosen(index + 1); });
    if (QButtonGroup* letters = controls_->optionGroup(u"?LETTER")) {
        // idClicked comes only from a click, so checking a letter in showLetter does not emit
        // letterChosen. Id 0 is reported as letter 1.
        connect(letters, &QButtonGroup::idClicked, this,
                [this](int id) { emit letterChosen(id + 1); });
    }
    if (auto* byAuthor = controls_->get<QCheckBox>(u"?LISTBYSTARS")) {
        connect(byAuthor, &QCheckBox::clicked, this,
                [this](bool checked) { emit sortOrderChosen(checked); });
    }
    list()->installEventFilter(this);
}

// Insert and Delete on the list act as the Book menu's New and Delete; Enter does nothing.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad modifier is let through so that Insert, Delete and Enter on the numeric
        // keypad act like the main keys. With Ctrl, Shift or Alt the key goes on to the list as
        // usual.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            switch (key->key()) {
            case Qt::Key_Insert:
                triggerIfEnabled(u"?REELNEW");
                // The key counts as handled even when the command is disabled, so the list does
                // not act on it either.
                return true;
            case Qt::Key_Delete:
                triggerIfEnabled(u"?REELDELETE");
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                return true;
            default:
                break;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Going through the action makes a key press emit the same commandChosen signal as the menu item,
// and a disabled or absent item does nothing.
void MainWindow::triggerIfEnabled(QStringView label) {
    if (QAction* item = action(label); item != nullptr && item->isEnabled()) {
        item->trigger();
    }
}

// The wish is remembered even for a command that is not yet marked as working, and takes effect
// once markWorking is called.
void MainWindow::setCommandEnabled(QStringView label, bool enabled) {
    if (enabled) {
        enabledByProcedure_.insert(label.toString());
    } else {
        enabledByProcedure_.remove(label.toString());
    }
    refreshCommand(label);
}

// Tells what the procedure last asked for, which can be true while the control itself is still
// grey.
bool MainWindow::commandEnabled(QStringView label) const {
    return enabledByProcedure_.contains(label.toString());
}

void MainWindow::markWorking(QStringView label) {
    working_.insert(label.toString());
    refreshCommand(label);
}

// The one place where the two sets meet: a label in only one of them is disabled. A menu item and
// a widget with the same label are both updated, so they cannot disagree.
void MainWindow::refreshCommand(QStringView label) {
    const QString name = label.toString();
    const bool works = working_.contains(name);
    const bool enabled = works && enabledByProcedure_.contains(name);
    if (QAction* item = action(label)) {
        item->setEnabled(enabled);
        // The tip depends on whether the command works, not on whether it is enabled, so a working
        // command that is switched off shows no such tip.
        item->setToolTip(works ? QString() : kLaterTip);
    }
    if (QWidget* widget = controls_->widget(label)) {
        widget->setEnabled(enabled);
    }
}

void MainWindow::showCaptions(const ColonCaptions& captions,
                              const catalogue::SettingsVariables& settings) {
    for (const CaptionPair& pair : captionPairs()) {
        const QString caption = fromBytes(captions.caption(pair.captionNumber));
        if (auto* label = controls_->get<QLabel>(pair.captionLabel)) {
            label->setText(caption);
            label->setAccessibleName(caption);
            controls_->refit(pair.captionLabel);
        }
        if (QWidget* entry = controls_->widget(pair.entryLabel)) {
            // The entry is announced with the plain caption, without the colon that the visible
            // label carries.
            entry->setAccessibleName(fromBytes(fieldCaption(settings, pair.captionNumber)));
        }
    }
}

void MainWindow::showMenuTexts(const std::vector<MenuText>& texts) {
    for (const MenuText& text : texts) {
        if (QAction* item = action(QString::fromLatin1(text.control))) {
            item->setText(fromBytes(text.text));
        }
    }
}

void MainWindow::setListModel(QAbstractItemModel* model) {
    QListView* view = list();
    view->setModel(model);
    // The connection must follow setModel, because the view creates a new selection model for each
    // model it is given. A current row that becomes invalid, as after a reset, is not reported.
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) {
                    emit rowChanged(current.row() + 1);
                }
            });
}

// Selects a row counted from 1 without emitting rowChanged; a row outside the list, such as 0,
// clears the selection.
void MainWindow::selectRow(int row) {
    QListView* view = list();
    if (view->model() == nullptr) {
        return;
    }
    const QSignalBlocker blocker(view->selectionModel());
    const QModelIndex index = view->model()->index(row - 1, 0);
    if (!index.isValid()) {
        view->selectionModel()->clear();
        return;
    }
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    view->scrollTo(index);
    // While the selection model is blocked the view does not hear of the change either, so it is
    // told to repaint.
    view->viewport()->update();
}

// Gives 0 when no row is current, the same value that makes selectRow clear the list.
int MainWindow::selectedRow() const {
    const QModelIndex current = list()->currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

void MainWindow::removeCategoryTabs() {
    QTabWidget* tabs = sheet();
    const QSignalBlocker blocker(tabs);
    // The first tab stays. The others go from the end, and each page is deleted here because
    // removeTab only detaches it.
    while (tabs->count() > 1) {
        QWidget* page = tabs->widget(tabs->count() - 1);
        tabs->removeTab(tabs->count() - 1);
        delete page;
    }
}

void MainWindow::addCategoryTab(int fieldNumber, const QString& caption) {
    QTabWidget* tabs = sheet();
    const QSignalBlocker blocker(tabs);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("?TAB") + QString::number(fieldNumber));
    // The field number travels with the page as a property, and also ends its object name. The tab
    // widget takes ownership of the page when it is added.
    page->setProperty("fieldNumber", fieldNumber);
    page->setAccessibleName(caption);
    // A category can hold an ampersand: it is shown, not taken as a mnemonic.
    tabs->addTab(page, QString(caption).replace(u'&', QStringLiteral("&&")));
}

void MainWindow::selectTab(int position) {
    QTabWidget* tabs = sheet();
    const QSignalBlocker blocker(tabs);
    tabs->setCurrentIndex(position - 1);
}

void MainWindow::showTabs(const QStringList& captions, int selected) {
    QTabWidget* tabs = sheet();
    const QSignalBlocker blocker(tabs);
    // At least one tab is kept, even for an empty list of captions.
    const int wanted = std::max<int>(1, static_cast<int>(captions.size()));
    while (tabs->count() > wanted) {
        QWidget* page = tabs->widget(tabs->count() - 1);
        tabs->removeTab(tabs->count() - 1);
        delete page;
    }
    while (tabs->count() < wanted) {
        // The number follows from the tabs already there: with only the first tab present the new
        // page is ?TAB48, the next ?TAB49. The blocker inside addCategoryTab restores the blocked
        // state it found, so signals stay off here.
        addCategoryTab(tabs->count() + 47, QString());
    }
    // The ALL tab keeps its caption and label from the layout.
    for (int i = 1; i < wanted; ++i) {
        QWidget* page = tabs->widget(i);
        const QString& caption = captions[i];
        page->setAccessibleName(caption);
        tabs->setTabText(i, QString(caption).replace(u'&', QStringLiteral("&&")));
    }
    // A position out of range moves to the nearest tab: 5 among 3 tabs selects the third, 0 the
    // first.
    tabs->setCurrentIndex(std::clamp(selected, 1, wanted) - 1);
}

void MainWindow::showSortByAuthor(bool byAuthor) {
    if (auto* box = controls_->get<QCheckBox>(u"?LISTBYSTARS")) {
        const QSignalBlocker blocker(box);
        box->setChecked(byAuthor);
    }
}

void MainWindow::setDropLists(QAbstractItemModel* categories, QAbstractItemModel* authors) {
    auto attach = [](QComboBox* combo, QAbstractItemModel* model) {
        if (combo == nullptr) {
            return;
        }
        // Changing the model and clearing the index both disturb the edit text, so what the field
        // showed is saved first and put back last.
        const QString text = combo->currentText();
        combo->setModel(model);
        combo->setCurrentIndex(-1);
        combo->setEditText(text);
    };
    attach(controls_->get<QComboBox>(u"?MOV:CATEGORY"), categories);
    attach(controls_->get<QComboBox>(u"?MOV:AUTHOR"), authors);
}

void MainWindow::showBook(const catalogue::BookRecord& book) {
    entryFields_->show(book);
}

// An empty record goes the same way as a real one, so every entry field is reset by the same code
// that fills it.
void MainWindow::clearBook() {
    showBook(catalogue::BookRecord());
}

void MainWindow::showLetter(int letter) {
    QButtonGroup* group = controls_->optionGroup(u"?LETTER");
    if (group == nullptr) {
        return;
    }
    const QSignalBlocker blocker(group);
    // Letter 1 is button id 0; a letter without a button falls through to the release of all
    // buttons below.
    if (QAbstractButton* button = group->button(letter - 1); button != nullptr) {
        button->setChecked(true);
        return;
    }
    // No letter: an exclusive group keeps one button down, so it lets go for a moment.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons()) {
        button->setChecked(false);
    }
    group->setExclusive(true);
}

void MainWindow::showTotal(int total) {
    if (auto* label = controls_->get<QLabel>(u"?TOTALENTRIES")) {
        label->setText(QString::number(total));
        controls_->refit(u"?TOTALENTRIES");
    }
}

// An empty name shows the built-in "noimage.gif", while a named file that cannot be loaded leaves
// an empty pixmap.
void MainWindow::showPicture(const QString& graphicFile) {
    auto* box = controls_->get<QLabel>(u"?IMAGE");
    if (box == nullptr) {
        return;
    }
    QPixmap pixmap;
    if (graphicFile.isEmpty()) {
        pixmap = platform::artworkPixmap(
            u"noimage.gif", platform::artworkNaturalSize(u"noimage.gif"), box->devicePixelRatioF());
    } else {
        // A picture that cannot be read leaves the box empty; the loader says why, but the
        // browse list does not report it.
        const QImage image = platform::loadPicture(graphicFile);
        if (!image.isNull()) {
            pixmap = QPixmap::fromImage(image);
        }
    }
    box->setAlignment(Qt::AlignCenter);
    box->setPixmap(pixmap);
    const QRect place = controls_->currentPlace(u"?IMAGE");
    // The box keeps its current top-left corner but returns to the fixed size in units, whatever
    // picture was set.
    controls_->place(u"?IMAGE", QRect(place.topLeft(), kPictureBoxUnits));
}

void MainWindow::changeEvent(QEvent* event) {
    // The timer runs only while the window is active; each activation starts a full interval
    // again.
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) {
            focusTimer_.start();
        } else {
            focusTimer_.stop();
        }
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!closing_) {
        // The flag is set before the signal goes out, so a handler that closes the window again
        // does not cause a second closeRequested. The close is accepted in any case; a handler
        // cannot refuse it.
        closing_ = true;
        emit closeRequested();
    }
    event->accept();
}

} // namespace shv::mainwindow
