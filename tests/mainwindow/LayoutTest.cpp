// The main window's controls, their places before and after RESOLUTION, the menu bar and the
// captions that follow the settings.
#include "mainwindow/FieldCaptions.h"
#include "mainwindow/Resolution.h"
#include "mainwindow/layout/LayoutClearance.h"
#include "mainwindow/layout/MainWindowLayout.h"
#include "mainwindow/secondary/MakerSettings.h"
#include "platform/Help.h"
#include "tests/mainwindow/StartupFixture.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace shv::mainwindow::test {
namespace {

using Layout = StartupFixture;

// The control of the table that holds the input focus (an editable combo's own line edit
// counts as the combo).
QString focusedControl() {
    // Climbs from the widget with the focus through its parents to the first one with a
    // "fieldNumber" property, which marks the controls of the table. With no focus, or no such
    // parent, the result is an empty string.
    for (QWidget* widget = QApplication::focusWidget(); widget != nullptr;
         widget = widget->parentWidget()) {
        if (widget->property("fieldNumber").isValid()) {
            return widget->objectName();
        }
    }
    return {};
}

// Walks the whole control table at the design width, where nothing is rearranged, and compares
// each declaration with the place the table keeps in units and with the real widget in pixels.
TEST_F(Layout, EveryControlStandsAtItsDeclaredPlaceWithItsNames) {
    Cinevarium& procedure = start(kDesignWidth);
    MainWindow& window = procedure.window();
    EXPECT_EQ(window.widthUnits(), kDesignWidth);
    EXPECT_EQ(beeps, 0) << "a window as wide as its design is not rearranged";
    // The sum is 89. A control added to or taken from the table must be counted here too, or the
    // test stops before it compares any place.
    ASSERT_EQ(mainWindowControls().size(), 2u + 1 + 26 + 8 + 8 + 3 + 5 + 36);
    for (const MainWindowControl& control : mainWindowControls()) {
        const platform::ControlDeclaration& declared = control.declared;
        SCOPED_TRACE(declared.label.toStdString());
        // A tab is not looked up as a widget of its own: its text is read from page 0 of the
        // sheet, and the widget checks below are skipped for it.
        if (declared.kind == platform::ControlKind::Tab) {
            EXPECT_EQ(window.sheet()->tabText(0), declared.text);
            continue;
        }
        QWidget* widget = window.control(declared.label);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->objectName(), declared.label);
        EXPECT_EQ(widget->property("fieldNumber").toInt(), declared.fieldNumber);
        EXPECT_EQ(widget->accessibleDescription(), declared.label);
        EXPECT_FALSE(widget->accessibleName().isEmpty());
        // Declared places are in window units, so they are converted to pixels before they are
        // compared with the widget.
        const QRect pixels = window.units().rect(declared.place);
        if (declared.kind == platform::ControlKind::Image) {
            // The picture refresh sizes the box; it stays where it was declared.
            EXPECT_EQ(window.controls().currentPlace(declared.label).topLeft(),
                      declared.place.topLeft());
            EXPECT_EQ(widget->pos(), pixels.topLeft());
            continue;
        }
        EXPECT_EQ(window.controls().currentPlace(declared.label), declared.place);
        EXPECT_EQ(widget->pos(), pixels.topLeft());
        if (declared.place.width() > 0) {
            // A declared width or height of 0 gives no size to compare, so for such a control just
            // the position is checked in pixels.
            EXPECT_EQ(widget->width(), pixels.width());
        }
        if (declared.place.height() > 0) {
            EXPECT_EQ(widget->height(), pixels.height());
        }
    }
    // Field numbers are unique and the table is in their order.
    int previous = 0;
    // Starting from 0 and asking for strictly greater numbers proves that they are positive,
    // unique and ascending. Gaps between them are allowed.
    for (const MainWindowControl& control : mainWindowControls()) {
        EXPECT_GT(control.declared.fieldNumber, previous) << control.declared.label.toStdString();
        previous = control.declared.fieldNumber;
    }
}

TEST_F(Layout, TabKeyWalksTheEntriesInFieldNumberOrder) {
    writeCatalogue(inWork("Example.shv"), {book("Emma", "Jane Austen", "Fiction")});
    Cinevarium& procedure = start();
    MainWindow& window = procedure.window();
    window.activateWindow();
    // Qt reports no focus widget while the application has no active window, so without this wait
    // the key presses below would have no target.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.control(u"?MOV:TITLE")->setFocus();
    QStringList visited{focusedControl()};
    // The starting field and 17 presses give the 18 names compared below.
    for (int press = 0; press < 17; ++press) {
        // The key goes to the widget that really has the focus, which may be the line edit inside
        // a combo. focusedControl() then names the combo.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << focusedControl();
    }
    EXPECT_EQ(visited, (QStringList{"?MOV:TITLE", "?MOV:CATEGORY", "?MOV:AUTHOR", "?MOV:REVIEW",
                                    "?MOV:LOCATION", "?MOV:LENGTH", "?MOV:EDITION", "?MOV:VALUE",
                                    "?MOV:ISBN", "?MOV:COPYDATE", "?MOV:PRINTDATE", "?MOV:CUSTOM1",
                                    "?MOV:PUBLISHER", "?MOV:CUSTOM2", "?MOV:CONDITION",
                                    "?MOV:BUYPRICE", "?MOV:RATING", "?MOV:BUYDATE"}));
}

TEST(ResolutionFactor, IsTheWidthOver429RoundedHalfUpToThreePlaces) {
    EXPECT_EQ(ResolutionFactor::forWidth(429).thousandths, 1000);
    EXPECT_EQ(ResolutionFactor::forWidth(430).thousandths, 1002);
    EXPECT_EQ(ResolutionFactor::forWidth(644).thousandths, 1501);
    EXPECT_EQ(ResolutionFactor::forWidth(858).thousandths, 2000);
    EXPECT_EQ(ResolutionFactor{1002}.scale(175), 175);
    // Scaling cuts the fraction off, unlike the factor itself, which is rounded: 3 × 1.5 = 4.5
    // gives 4.
    EXPECT_EQ(ResolutionFactor{1500}.scale(3), 4);
    // The design width itself is excluded: rearranging starts one unit above it.
    EXPECT_FALSE(resolutionApplies(429));
    EXPECT_TRUE(resolutionApplies(430));
}

TEST(ResolutionPlaces, FollowTheLayoutAndTheButtonRule) {
    const ResolutionFactor k{1500};
    const QRect unchanged(1, 2, 3, 4);
    // A default rule leaves the place as it is, whatever the factor.
    EXPECT_EQ(rescaledPlace(unchanged, RescaleRule{}, k), unchanged);
    // A button's place comes from its number in the row and the factor. The old rectangle plays no
    // part, and the size stays 25 by 25 without scaling.
    EXPECT_EQ(
        rescaledPlace(unchanged, {RescaleRule::Kind::Button, kKeep, kKeep, kKeep, kKeep, 0}, k),
        QRect(307, 33, 25, 25));
    // The start of the row and the distance along it are cut separately: 205 × 1.5 gives 307 and 7
    // × 25 × 1.5 = 262.5 gives 262, together 569. Scaling 380 in one go would give 570, and seven
    // steps of 37 would give 566.
    EXPECT_EQ(
        rescaledPlace(unchanged, {RescaleRule::Kind::Button, kKeep, kKeep, kKeep, kKeep, 7}, k),
        QRect(569, 33, 25, 25));
    // All four values are given, so all four are scaled and cut: 3 gives 4, 417 gives 625 (from
    // 625.5) and 249 gives 373 (from 373.5).
    EXPECT_EQ(rescaledPlace(unchanged, {RescaleRule::Kind::Place, 3, 3, 417, 249, 0}, k),
              QRect(4, 4, 625, 373));
    // A dash keeps the current value, unscaled.
    EXPECT_EQ(rescaledPlace(QRect(9, 235, 13, 13),
                            {RescaleRule::Kind::Place, 19, 235, kKeep, kKeep, 0}, k),
              QRect(28, 352, 13, 13));
}

// An expected place in window units, not pixels. A width or height of 0 is compared as well, since
// it is the value the table keeps for a control without a set size.
struct WidePlace {
    const char* label;
    QRect place;
};

// Checks the place the table keeps and then the widget's pixel position, so a place that was
// recorded but never applied to the widget is noticed. The widget's pixel size is not compared.
void expectPlaces(MainWindow& window, const std::vector<WidePlace>& places) {
    for (const WidePlace& expected : places) {
        EXPECT_EQ(window.controls().currentPlace(QString::fromLatin1(expected.label)),
                  expected.place)
            << expected.label;
        QWidget* widget = window.control(QString::fromLatin1(expected.label));
        // In a helper, ASSERT leaves just the helper: the remaining places go unchecked, but the
        // calling test carries on.
        ASSERT_NE(widget, nullptr) << expected.label;
        EXPECT_EQ(widget->pos(), window.units().point(expected.place.topLeft())) << expected.label;
    }
}

// The factor here is 1.002, which adds less than 1 to any value below 500. With fractions cut off,
// the expected places are therefore the unscaled values of the layout rules.
TEST_F(Layout, OneUnitWiderRearrangesTheListTotalsAndPicture) {
    Cinevarium& procedure = start(430);
    MainWindow& window = procedure.window();
    EXPECT_EQ(window.widthUnits(), 430);
    // The rearrangement sounds one beep, so the count tells whether and how often it ran.
    EXPECT_EQ(beeps, 1);
    expectPlaces(window, {
                             {"?SHEET", {3, 3, 417, 249}},
                             {"?REELLIST", {9, 21, 185, 150}},
                             {"?LISTBYSTARS", {15, 180, 0, 0}},
                             {"?TOTMOV", {15, 195, 0, 0}},
                             {"?TOTALENTRIES", {80, 195, 0, 0}},
                             {"?IMAGE", {130, 175, 60, 80}},
                             {"?IMAGEBUTTON", {15, 210, 0, 0}},
                             {"?ADDBUTTON", {70, 210, 0, 0}},
                             {"?NEW", {205, 22, 25, 25}},
                             {"?LIBRARYWINDOW", {380, 22, 25, 25}},
                             {"?ADDPIC", {207, 42, 0, 0}},
                             {"?DELETEPIC", {254, 42, 0, 0}},
                             {"?A", {19, 235, 13, 13}},
                             {"?Z", {344, 235, 13, 13}},
                             {"?FC13", {203, 200, 0, 12}},
                             {"?MOV:CONDITION", {239, 198, 70, 12}},
                         });
}

TEST_F(Layout, HalfAsWideAgainSpreadsTheLayoutByItsFactor) {
    Cinevarium& procedure = start(644); // K = 1.501
    MainWindow& window = procedure.window();
    EXPECT_EQ(beeps, 1);
    // These are the places of the 430 unit test times 1.501, cut to whole units: the list's {9,
    // 21, 185, 150} becomes {13, 31, 277, 225}. The tool buttons, the letter button ?A and the
    // picture box move but keep their size.
    expectPlaces(window, {
                             {"?SHEET", {4, 4, 625, 373}},
                             {"?NEW", {307, 33, 25, 25}},
                             {"?DUPLICATE", {307 + 37, 33, 25, 25}},
                             {"?LIBRARYWINDOW", {569, 33, 25, 25}},
                             {"?REELLIST", {13, 31, 277, 225}},
                             {"?PANELUSE", {298, 87, 319, 259}},
                             {"?MOV:TITLE", {358, 94, 225, 18}},
                             {"?FC1", {304, 97, 0, 18}},
                             {"?A", {28, 352, 13, 13}},
                             {"?IMAGE", {195, 262, 60, 80}},
                         });
    // Later changes of the window's size move nothing: RESOLUTION ran once, at start.
    const QRect list = window.controls().currentPlace(u"?REELLIST");
    window.resizeToUnits(900, 500);
    // Lets Qt deliver the pending resize events first, so a rearrangement that they set off would
    // be seen by the checks below.
    QApplication::processEvents();
    EXPECT_EQ(window.controls().currentPlace(u"?REELLIST"), list);
    EXPECT_EQ(beeps, 1);
}

// Where the window's controls stand now, in pixels of its client area, and its row of tabs.
std::vector<StandingControl> standingWidgets(MainWindow& window) {
    std::vector<StandingControl> standing;
    for (const MainWindowControl& control : mainWindowControls()) {
        QWidget* widget = window.control(control.declared.label);
        // Controls without a widget and hidden ones are left out, since they cannot cover anything
        // on screen. geometry() is relative to the parent, so the result fits tabRow() as long as
        // the controls are children of the central widget.
        if (widget != nullptr && widget->isVisible()) {
            standing.push_back({control.declared.label, control.declared.kind, widget->geometry()});
        }
    }
    return standing;
}
QRect tabRow(MainWindow& window) {
    QTabBar* tabs = window.sheet()->tabBar();
    // The tab bar lies inside the sheet, so its own position is relative to the sheet. mapTo()
    // turns it into the central widget's coordinates, in which it can be compared with the
    // controls.
    return QRect(tabs->mapTo(window.centralWidget(), QPoint(0, 0)), tabs->size());
}

TEST_F(Layout, TheWindowOpensWhereEveryControlHasRoomOfItsOwn) {
    // Each width is a full run of the program, ended by finish() before the next start.
    for (const int widthUnits : {0, 644, 858}) { // 0: chosen for the (small) offscreen screen
        SCOPED_TRACE(widthUnits);
        Cinevarium& procedure = start(widthUnits);
        MainWindow& window = procedure.window();
        const int clean = narrowestCleanWidth(window.controls(), mainWindowControls());
        // The design width itself is too narrow for the controls to stand clear of each other, so
        // a window that opened at it would fail the next check.
        ASSERT_GT(clean, kDesignWidth);
        EXPECT_GE(window.widthUnits(), clean);
        // Checks the real widgets in pixels, while the clean width above is worked out from the
        // table in units. Both have to agree that nothing overlaps.
        EXPECT_EQ(collisions(standingWidgets(window), tabRow(window)), std::vector<Collision>{});
        // The window may grow, not shrink: its controls keep their places.
        EXPECT_EQ(window.minimumSize(), window.size());
        finish();
    }
    // The beeps add up over the three runs: each opened wider than the design and was rearranged
    // once.
    EXPECT_EQ(beeps, 3);
}

// The program is started just for its control table. `at` works out the places and the row of tabs
// for any width from that table, without resizing the window.
TEST_F(Layout, NarrowerThanTheCleanWidthControlsWouldCollide) {
    Cinevarium& procedure = start(0);
    const platform::ControlTable& table = procedure.window().controls();
    const int clean = narrowestCleanWidth(table, mainWindowControls());
    auto at = [&table](int widthUnits) {
        return collisions(placesForWidth(table, mainWindowControls(), widthUnits),
                          tabRowForWidth(table, widthUnits));
    };
    EXPECT_TRUE(at(clean).empty());
    // Together with the line above this pins the limit exactly: the clean width has no collision
    // and one unit less has at least one.
    EXPECT_FALSE(at(clean - 1).empty());

    // One unit past the design the picture box covers letter buttons and the tool bar's
    // captions their buttons.
    const std::vector<Collision> justWider = at(kDesignWidth + 1);
    for (const Collision& expected : {Collision{"?J", "?IMAGE"}, Collision{"?NEW", "?ADDPIC"}}) {
        // Looks for the named pairs among all collisions at this width, so others may be there
        // too. The order within a pair counts in the comparison.
        EXPECT_NE(std::find(justWider.begin(), justWider.end(), expected), justWider.end())
            << expected.first.toStdString() << " " << expected.second.toStdString();
    }
    // At the design width the picture box and its two buttons stand at the window's origin,
    // on the row of tabs.
    const std::vector<Collision> design = at(kDesignWidth);
    // The second name "tabs" stands for the row of tabs, which is passed as a rectangle and is not
    // a control in the table.
    for (const char* label : {"?IMAGE", "?IMAGEBUTTON", "?ADDBUTTON"}) {
        EXPECT_NE(std::find(design.begin(), design.end(), Collision{label, "tabs"}), design.end())
            << label;
    }
}

// ?PANEL spans 10 to 60 across, and ?ACROSS spans 55 to 65, so it crosses the border at 60.
// ?BESIDE starts at 66, just past it. ?INSIDE and ?OVER share a 5 by 5 corner, and both lie wholly
// within the panel, which is allowed.
TEST(LayoutCollisions, AreOverlapsAndControlsCrossingAFrame) {
    using platform::ControlKind;
    const std::vector<StandingControl> controls{
        {"?SHEET", ControlKind::Sheet, {0, 0, 100, 100}},   // holds the others
        {"?GROUP", ControlKind::Option, {0, 0, 100, 100}},  // draws nothing
        {"?PANEL", ControlKind::Panel, {10, 30, 50, 50}},   // a frame
        {"?INSIDE", ControlKind::Entry, {20, 40, 10, 10}},  // wholly inside: fine
        {"?ACROSS", ControlKind::String, {55, 40, 10, 10}}, // crosses the frame's border
        {"?BESIDE", ControlKind::String, {66, 40, 10, 10}}, // touches nothing
        {"?OVER", ControlKind::Button, {25, 45, 10, 10}},   // overlaps ?INSIDE
        {"?ONTABS", ControlKind::Button, {80, 5, 10, 10}},  // on the row of tabs
    };
    // Pairs come in list order with the earlier control first. ?ONTABS covers 5 to 15 downwards
    // and the tabs 0 to 12, so they meet. The sheet and the option group cover everything here and
    // still appear in no pair.
    EXPECT_EQ(
        collisions(controls, QRect(0, 0, 100, 12)),
        (std::vector<Collision>{{"?PANEL", "?ACROSS"}, {"?INSIDE", "?OVER"}, {"?ONTABS", "tabs"}}));
    // An empty rectangle means that there is no row of tabs: the ?ONTABS pair falls away and the
    // two others stay.
    EXPECT_EQ(collisions(controls, QRect()).size(), 2u);
}

TEST_F(Layout, MenuBarHasTheTextsShortcutsAndSeparators) {
    Cinevarium& procedure = start();
    MainWindow& window = procedure.window();
    QStringList menus;
    for (QAction* menu : window.menuBar()->actions()) {
        menus << menu->text();
    }
    EXPECT_EQ(menus, (QStringList{"&File", "&Book", "&Graphics", "&Labels", "&Reports",
                                  "&Customize", "&Help"}));
    // Turns a menu, counted from 0 along the bar, into one line per item: "-" for a separator,
    // otherwise the text, followed by a tab and the shortcut if there is one.
    auto entries = [&window](int menuIndex) {
        QStringList texts;
        for (QAction* item : window.menuBar()->actions().at(menuIndex)->menu()->actions()) {
            texts << (item->isSeparator()
                          ? QString("-")
                          : item->text() + (item->shortcut().isEmpty()
                                                ? QString()
                                                : "\t" + item->shortcut().toString()));
        }
        return texts;
    };
    EXPECT_EQ(entries(0),
              (QStringList{"&New Shelvarium File...", "&Open Shelvarium File ...",
                           "&Save Shelvarium File As ...", "-",
                           "Convert To .CSV (comma-delimited) File...",
                           "Convert From .CSV (comma-delimited) File...", "-", "E&xit"}));
    EXPECT_EQ(entries(1), (QStringList{"&New\tCtrl+N", "Duplicate\tCtrl+M", "&Delete\tCtrl+D",
                                       "&Save\tCtrl+S", "&Undo\tCtrl+U", "&Find\tCtrl+F"}));
    EXPECT_EQ(entries(2), (QStringList{"View Graphic\tCtrl+I", "-", "New &Graphic\tCtrl+G"}));
    // The Reports menu is compared by its length of 24 and two stretches: entries 0 to 3 and,
    // counting from 0, entries 13 to 16. A change elsewhere in it shows up just through the count.
    const QStringList reports = entries(4);
    EXPECT_EQ(reports.size(), 18 + 6);
    EXPECT_EQ(reports.mid(0, 4), (QStringList{"Custom Report", "-", "Print Title List", "-"}));
    EXPECT_EQ(reports.mid(13, 4), (QStringList{"-", "Print Sorted by Value - Short Report", "-",
                                               "Print Sorted by Title - All Fields Included"}));
    EXPECT_EQ(entries(6), (QStringList{"How to Use Shelvarium ...", "Search Shelvarium Help...",
                                       "-", "&Go to Shelvarium Home Page...",
                                       secondary::makerMenuText(), "-", "About Shelvarium ..."}));
    // Every item of every menu has its action: none says it comes in a later version (Save
    // and Undo are disabled until there is something to save or undo).
    for (QAction* menu : window.menuBar()->actions()) {
        for (QAction* item : menu->menu()->actions()) {
            if (!item->isSeparator()) {
                SCOPED_TRACE(item->text().toStdString());
                EXPECT_FALSE(item->toolTip().contains(QStringLiteral("later version")));
            }
        }
    }
    EXPECT_TRUE(window.action(u"?HELPABOUT")->isEnabled());
    EXPECT_TRUE(window.action(u"?GRAPHICVIEW")->isEnabled());
    EXPECT_TRUE(window.action(u"?FILEOPEN")->isEnabled());
    EXPECT_TRUE(window.action(u"?FILEEXIT")->isEnabled());

    // The help items open the help window.
    QAction* contents = window.action(u"HELPCONTENTS");
    // This label has no leading question mark, unlike the others looked up here. The assertion
    // stops the test before a missing action is used below.
    ASSERT_NE(contents, nullptr);
    ASSERT_TRUE(contents->isEnabled());
    contents->trigger();
    QWidget* help = platform::openHelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    // The help window is separate from the main window, so the test closes it rather than leave it
    // open.
    help->close();
}

// Settings with the title caption renamed, and the author caption equal to the category's.
void writeCaptions(const QString& settingsFolder) {
    // Opening for writing empties the file, so afterwards the settings hold these two captions and
    // nothing else. This has to happen before start() for the program to come up with them.
    QFile file(settingsFolder + "/shelvarium.ini");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
    file.write("[field1]\nf1=Name\n[field3]\nf3=Category\n");
}

TEST_F(Layout, CaptionsAndReportTextsFollowTheSettings) {
    writeCaptions(qEnvironmentVariable("SHELVARIUM_SETTINGS_DIR"));
    Cinevarium& procedure = start();
    MainWindow& window = procedure.window();
    // The label adds a colon to the caption, while the accessible name and the menu texts use it
    // bare.
    EXPECT_EQ(window.controls().get<QLabel>(u"?FC1")->text(), QString("Name:"));
    // A field without a setting keeps its built-in caption, here and in the "Given To" report text
    // below.
    EXPECT_EQ(window.controls().get<QLabel>(u"?FC10")->text(), QString("Publish Date:"));
    EXPECT_EQ(window.control(u"?MOV:TITLE")->accessibleName(), QString("Name"));
    EXPECT_EQ(window.action(u"?JUSTTITLEREPORT")->text(),
              QString("Print Sorted by Name - Short Report"));
    EXPECT_EQ(window.action(u"?PRINTTITLELIST")->text(), QString("Print Name List"));
    EXPECT_EQ(window.action(u"?TITLEREVIEWREPORT")->text(),
              QString("Print Sorted by Name - Notes Included"));
    EXPECT_EQ(window.action(u"?JUSTGIVENTOREPORT")->text(),
              QString("Print Sorted by Given To - Short Report"));

    // Both "Category" captions are offered; the buy price and buy date ones are not.
    QStringList offered;
    // Records of the queue count from 1, so the loop runs up to and including records().
    for (std::size_t i = 1; i <= procedure.lists().FIELDQUEUE.records(); ++i) {
        offered << QString::fromStdString(procedure.lists().FIELDQUEUE.peek(i)->FIELD.text());
    }
    // The list is in order of the captions, so the renamed title stands under N, between Location
    // and PrintDate. The second "Category" is the author field: equal captions are not merged.
    EXPECT_EQ(offered, (QStringList{"Category", "Category", "Condition", "Custom1", "Custom2",
                                    "Edition", "ISBN", "Length", "Location", "Name", "PrintDate",
                                    "Publish Date", "Publisher", "Rating", "Review", "Value"}));
}

} // namespace
} // namespace shv::mainwindow::test
