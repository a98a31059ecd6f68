#pragma once

#include "mainwindow/FieldCaptions.h"
#include "platform/ControlTable.h"

#include <QMainWindow>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class QAction;
class QListView;
class QTabWidget;
class QAbstractItemModel;

namespace shv::catalogue {
struct BookRecord;
}

namespace shv::mainwindow {

namespace editing {
class EntryFields;
}

// The main window P1$WINDOW: its controls made from the layout table, its menu bar, and what
// the main procedure shows in them. It holds no catalogue state: the procedure (Cinevarium)
// tells it what to show and listens to what the user does.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    platform::ControlTable& controls() { return *controls_; }
    const platform::DialogUnits& units() const { return controls_->units(); }

    // The control (or menu action) with this label, as the layout names it.
    QWidget* control(QStringView label) const { return controls_->widget(label); }
    QAction* action(QStringView label) const;
    QListView* list() const;
    QTabWidget* sheet() const;
    // The entry fields of the book (?MOV:TITLE to ?MOV:BUYDATE) and their binding to a record.
    editing::EntryFields& entryFields() { return *entryFields_; }

    // The window's client width in dialog units, and a size for the client area in units.
    int widthUnits() const;
    void resizeToUnits(int widthUnits, int heightUnits);
    // RESOLUTION for the window's current width.
    void applyResolution();

    // A command's state as the procedure sets it (enabled or not). A command whose action is
    // not built yet stays disabled whatever its state, with a tip saying so; markWorking()
    // declares that its action runs.
    void setCommandEnabled(QStringView label, bool enabled);
    bool commandEnabled(QStringView label) const;
    void markWorking(QStringView label);

    // FIELDCOMMA's captions beside the entries (the entries' accessible names follow them) and
    // FIELDPRINTMENU's texts of the Reports menu.
    void showCaptions(const ColonCaptions& captions, const catalogue::SettingsVariables& settings);
    void showMenuTexts(const std::vector<MenuText>& texts);

    // The list's rows, its selection (row from 1, 0 for none), the category tabs and the
    // author and category drop lists.
    void setListModel(QAbstractItemModel* model);
    void selectRow(int row);
    int selectedRow() const;
    void removeCategoryTabs();
    void addCategoryTab(int fieldNumber, const QString& caption);
    void selectTab(int position);
    // The sheet's tabs as `captions` (position 1 is ALL, each tab's field number its position
    // plus 46) with tab `selected` chosen; none of this counts as the user's tab change.
    void showTabs(const QStringList& captions, int selected);
    // The sort-order check box as the procedure set it.
    void showSortByAuthor(bool byAuthor);
    void setDropLists(QAbstractItemModel* categories, QAbstractItemModel* authors);

    // What the displayed book shows: its fields in the entries (entryFields().show()), the
    // letter button of its display text (1 to 26, anything else none), the total and the
    // picture box.
    void showBook(const catalogue::BookRecord& book);
    void clearBook();
    void showLetter(int letter);
    void showTotal(int total);
    void showPicture(const QString& graphicFile);

    // Runs while the window has the input focus, every 200 milliseconds; its ticks start
    // nothing.
    const QTimer& focusTimer() const { return focusTimer_; }

signals:
    // The user moved the list's selection to `row` (from 1).
    void rowChanged(int row);
    // The user selected the tab at `position` (from 1).
    void tabChosen(int position);
    // The user pressed the letter button `letter` (1 for A to 26 for Z).
    void letterChosen(int letter);
    // The user toggled the sort-order check box.
    void sortOrderChosen(bool byAuthor);
    // The user chose a menu item or pressed a button that has an action.
    void commandChosen(const QString& label);
    // The user asked to close the window (File, Exit or the close box).
    void closeRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenuBar();
    void levelCaptions();
    void connectCommands();
    void refreshCommand(QStringView label);
    void connectBrowseControls();
    void triggerIfEnabled(QStringView label);

    std::unique_ptr<platform::ControlTable> controls_;
    std::unique_ptr<editing::EntryFields> entryFields_;
    std::vector<QAction*> actions_;
    QSet<QString> working_;
    QSet<QString> enabledByProcedure_;
    bool closing_ = false;
    QTimer focusTimer_;
};

} // namespace shv::mainwindow
