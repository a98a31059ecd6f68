/*
 * Builds real widgets from a table of control declarations and checks what the declarations turned
 * into. Dialog puts the rows of sampleTable on a window through a ControlTable; the tests then
 * fetch widgets by label or field number and check names, places, tab order, input limits, option
 * groups and tabs. Places are given in dialog units and compared as pixels through the table's own
 * units. The tests that follow the focus first show the window and wait until it is active.
 */
#include "platform/ControlTable.h"

#include "platform/Fonts.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace shv::platform {
namespace {

// Fills the members that nearly every row needs. The rest keep their defaults until the caller
// sets them on declarations.back(), which must happen before the next push_back.
ControlDeclaration control(QString label, int field, ControlKind kind, QRect place,
                           QString text = {}) {
    ControlDeclaration declared;
    declared.label = std::move(label);
    declared.fieldNumber = field;
    declared.kind = kind;
    declared.place = place;
    declared.text = std::move(text);
    return declared;
}

// A small dialog that uses most kinds, declared out of field order on purpose.
std::vector<ControlDeclaration> sampleTable() {
    std::vector<ControlDeclaration> declarations;
    declarations.push_back(control("?SHEET", 10, ControlKind::Sheet, {3, 3, 200, 120}));
    declarations.push_back(control("?TAB1", 11, ControlKind::Tab, {}, "First"));
    // A parent is named by its label, and here the sheet's row comes before the rows that refer to
    // it. The tabs have an empty place.
    declarations.back().parent = "?SHEET";
    declarations.push_back(control("?TAB2", 12, ControlKind::Tab, {}, "Second"));
    declarations.back().parent = "?SHEET";
    declarations.push_back(
        control("?PROMPT", 20, ControlKind::Prompt, {7, 24, 0, 0}, "&Find what:"));
    declarations.push_back(control("?FINDSTRING", 21, ControlKind::Entry, {47, 22, 129, 12}));
    declarations.back().picture = "s20";
    // Field 23 stands before 22, and OK (26) before Cancel (25) further down, so a tab order taken
    // from the row order would fail the tab test.
    declarations.push_back(control("?MOV:VALUE", 23, ControlKind::Entry, {47, 40, 50, 12}));
    declarations.back().picture = "N$9.2B";
    declarations.push_back(control("?MOV:DATELENT", 22, ControlKind::Entry, {100, 40, 50, 12}));
    declarations.back().picture = "d1";
    declarations.push_back(
        control("?IGNORECASE", 24, ControlKind::Check, {47, 60, 0, 0}, "&Ignore Upper/Lower Case"));
    declarations.push_back(control("?OK", 26, ControlKind::Button, {47, 100, 40, 14}, "&OK"));
    declarations.back().flags = DefaultButton;
    declarations.push_back(
        control("?CANCEL", 25, ControlKind::Button, {119, 100, 40, 14}, "&Cancel"));
    declarations.push_back(
        control("?TOTAL", 0, ControlKind::String, {10, 80, 0, 0}, "Total Books:"));
    declarations.back().fontFamily = "Ariel";
    declarations.back().fontSize = 12;
    declarations.back().bold = true;
    declarations.back().colour = QColor(0, 0, 128);
    declarations.push_back(
        control("?ONSECOND", 27, ControlKind::Check, {47, 70, 0, 0}, "Second only"));
    // Puts the check box on the second tab, which is hidden at first; both the tab order and the
    // visibility checks depend on this.
    declarations.back().parent = "?TAB2";
    declarations.push_back(control("?LETTER", 30, ControlKind::Option, {9, 14, 40, 22}));
    // Gives ?A, ?B and ?C with fields 31, 32 and 33 at x 9, 22 and 35, each 13 units wide so that
    // they touch. They have no caption, so the tip has to supply the accessible name.
    for (int n = 0; n < 3; ++n) {
        declarations.push_back(control(QString("?%1").arg(QChar('A' + n)), 31 + n,
                                       ControlKind::Radio, {9 + 13 * n, 130, 13, 13}));
        declarations.back().parent = "?LETTER";
        declarations.back().icon = "book.ico";
        declarations.back().tip = QString(QChar('A' + n));
    }
    declarations.push_back(control("?CONTENTS", 40, ControlKind::Text, {10, 150, 100, 30}));
    declarations.back().inputLimit = 12;
    declarations.push_back(control("?COUNT", 41, ControlKind::Spin, {120, 150, 40, 12}, "7"));
    declarations.back().picture = "n3";
    declarations.push_back(control("?CATEGORY", 42, ControlKind::Combo, {120, 170, 60, 12}));
    declarations.back().picture = "s10";
    return declarations;
}

// Members are destroyed in reverse order, so the table goes first, while the window and its child
// widgets still exist. The window gets its font before the table is built on it.
struct Dialog {
    QWidget window;
    std::unique_ptr<ControlTable> table;
    Dialog() {
        window.setFont(windowFont());
        table = std::make_unique<ControlTable>(&window, sampleTable());
        window.resize(400, 300);
    }
};

TEST(ControlTable, EveryControlIsNamedNumberedAndDescribedByItsLabel) {
    Dialog dialog;
    for (const ControlDeclaration& declared : dialog.table->declarations()) {
        QWidget* widget = dialog.table->widget(declared.label);
        ASSERT_NE(widget, nullptr) << declared.label.toStdString();
        EXPECT_EQ(widget->objectName(), declared.label);
        EXPECT_EQ(widget->property("fieldNumber").toInt(), declared.fieldNumber);
        EXPECT_EQ(widget->accessibleDescription(), declared.label);
        EXPECT_EQ(dialog.window.findChild<QWidget*>(declared.label), widget);
    }
    EXPECT_EQ(dialog.table->widgetByField(21), dialog.table->widget(u"?FINDSTRING"));
    EXPECT_EQ(dialog.table->widget(u"?NOSUCH"), nullptr);
    EXPECT_EQ(dialog.table->widgetByField(999), nullptr);
    // Accessible names: the caption without its mnemonic, the tip, or the prompt before it.
    EXPECT_EQ(dialog.table->widget(u"?IGNORECASE")->accessibleName(), "Ignore Upper/Lower Case");
    EXPECT_EQ(dialog.table->widget(u"?B")->accessibleName(), "B");
    // The entry has no caption; its name comes from the ?PROMPT row just before it, without the
    // ampersand but with the colon.
    EXPECT_EQ(dialog.table->widget(u"?FINDSTRING")->accessibleName(), "Find what:");
    EXPECT_EQ(dialog.table->widget(u"?B")->toolTip(), "B");
}

TEST(ControlTable, DeclaredPlacesBecomePixelsThroughTheDialogUnits) {
    Dialog dialog;
    const DialogUnits& units = dialog.table->units();
    EXPECT_EQ(dialog.table->widget(u"?FINDSTRING")->geometry(), units.rect({47, 22, 129, 12}));
    EXPECT_EQ(dialog.table->widget(u"?OK")->geometry(), units.rect({47, 100, 40, 14}));
    // Default sizes come from the toolkit; the place is still honoured.
    QWidget* check = dialog.table->widget(u"?IGNORECASE");
    EXPECT_EQ(check->pos(), units.point({47, 60}));
    // A declared width and height of 0 mean the size hint, raised to the minimum size hint where
    // that is larger.
    EXPECT_EQ(check->size(), check->sizeHint().expandedTo(check->minimumSizeHint()));
    EXPECT_EQ(dialog.table->declaredPlace(u"?OK"), QRect(47, 100, 40, 14));
}

TEST(ControlTable, AControlMovesToAPlaceInUnitsAndBack) {
    Dialog dialog;
    const DialogUnits& units = dialog.table->units();
    // place() changes where the control stands now, not what was declared; restoreDeclaredPlaces()
    // depends on the declared 47, 100 staying untouched.
    dialog.table->place(u"?OK", {70, 210, 40, 14});
    EXPECT_EQ(dialog.table->currentPlace(u"?OK"), QRect(70, 210, 40, 14));
    EXPECT_EQ(dialog.table->widget(u"?OK")->geometry(), units.rect({70, 210, 40, 14}));
    EXPECT_EQ(dialog.table->declaredPlace(u"?OK"), QRect(47, 100, 40, 14));
    dialog.table->restoreDeclaredPlaces();
    EXPECT_EQ(dialog.table->widget(u"?OK")->geometry(), units.rect({47, 100, 40, 14}));
    // A string of default size fits its new text when refitted.
    auto* total = dialog.table->get<QLabel>(u"?TOTAL");
    const int before = total->width();
    total->setText("Total Books: and a good deal more text");
    dialog.table->refit(u"?TOTAL");
    EXPECT_GT(total->width(), before);
    EXPECT_EQ(total->pos(), units.point({10, 80}));
}

TEST(ControlTable, TabOrderFollowsFieldNumbers) {
    Dialog dialog;
    dialog.window.show();
    QApplication::setActiveWindow(&dialog.window);
    // Without an active window QApplication::focusWidget() may be null, and the key clicks below
    // are sent to whatever it returns.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog.window));
    dialog.table->widget(u"?FINDSTRING")->setFocus();
    QStringList order;
    // Starting from field 21, five Tabs reach 22 to 26. The sixth passes 27 on the hidden tab and
    // lands on ?A, field 31.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    // Field numbers 22, 23, 24, 25, 26, 27 (the last is on the hidden tab, so skipped).
    EXPECT_EQ(order,
              (QStringList{"?MOV:DATELENT", "?MOV:VALUE", "?IGNORECASE", "?CANCEL", "?OK", "?A"}));
}

TEST(ControlTable, EntriesTakeTheLimitAndFilterOfTheirPicture) {
    Dialog dialog;
    auto* find = dialog.table->get<QLineEdit>(u"?FINDSTRING");
    EXPECT_EQ(find->maxLength(), 20);
    find->setFocus();
    QTest::keyClicks(find, "1234567890123456789012345");
    EXPECT_EQ(find->text(), "12345678901234567890");

    auto* value = dialog.table->get<QLineEdit>(u"?MOV:VALUE");
    EXPECT_EQ(value->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // The filter drops x and a but keeps the dollar sign, comma and point where they were typed,
    // so the text is not regrouped while typing.
    QTest::keyClicks(value, "$1,2x3.5a0");
    EXPECT_EQ(value->text(), "$1,23.50");

    auto* date = dialog.table->get<QLineEdit>(u"?MOV:DATELENT");
    // The a is refused, and after 12/31/2026 the ten characters are used up, so 999 is lost.
    QTest::keyClicks(date, "12/3a1/2026999");
    EXPECT_EQ(date->text(), "12/31/2026");
    EXPECT_EQ(date->property("picture").toString(), "d1");

    auto* combo = dialog.table->get<QComboBox>(u"?CATEGORY");
    ASSERT_TRUE(combo->isEditable());
    EXPECT_EQ(combo->lineEdit()->maxLength(), 10);

    auto* contents = dialog.table->get<QPlainTextEdit>(u"?CONTENTS");
    contents->setFocus();
    // The limit of 12 ends the text after "Notes beyond", which is 5 + 1 + 6 characters.
    QTest::keyClicks(contents, "Notes beyond the limit");
    EXPECT_EQ(contents->toPlainText(), "Notes beyond");

    auto* count = dialog.table->get<QSpinBox>(u"?COUNT");
    // The picture n3 makes 999, three digits, the largest value; the start value 7 comes from the
    // row's text.
    EXPECT_EQ(count->maximum(), 999);
    EXPECT_EQ(count->value(), 7);
}

TEST(ControlTable, PictureRadioButtonsFormOneExclusiveOption) {
    Dialog dialog;
    QButtonGroup* group = dialog.table->optionGroup(u"?LETTER");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->buttons().size(), 3);
    auto* a = dialog.table->get<QToolButton>(u"?A");
    auto* c = dialog.table->get<QToolButton>(u"?C");
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->icon().isNull());
    // Ids count from 0 in the order of the rows, so ?C, the third, is 2.
    EXPECT_EQ(group->id(c), 2);
    dialog.window.show();
    QTest::mouseClick(a, Qt::LeftButton);
    QTest::mouseClick(c, Qt::LeftButton);
    EXPECT_FALSE(a->isChecked());
    EXPECT_TRUE(c->isChecked());
    EXPECT_EQ(group->checkedId(), 2);

    // An option with a caption is a titled group; its plain radio buttons join it too.
    QWidget window;
    std::vector<ControlDeclaration> declarations{
        control("?ORDER", 1, ControlKind::Option, {5, 5, 80, 40}, "Order"),
        control("?BYTITLE", 2, ControlKind::Radio, {10, 15, 0, 0}, "&Title"),
        control("?BYAUTHOR", 3, ControlKind::Radio, {10, 27, 0, 0}, "&Author")};
    declarations[1].parent = declarations[2].parent = "?ORDER";
    ControlTable table(&window, declarations);
    auto* box = table.get<QGroupBox>(u"?ORDER");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), "Order");
    ASSERT_NE(table.optionGroup(u"?ORDER"), nullptr);
    EXPECT_EQ(table.optionGroup(u"?ORDER")->buttons().size(), 2);
}

TEST(ControlTable, FontsColoursButtonsAndTabsAreApplied) {
    Dialog dialog;
    auto* total = dialog.table->get<QLabel>(u"?TOTAL");
    // The declared family is run through the font mapping, so the label is compared with the
    // mapped name and not with Ariel.
    EXPECT_EQ(total->font().family(), mappedFamily("Ariel"));
    EXPECT_EQ(total->font().pointSize(), 12);
    EXPECT_TRUE(total->font().bold());
    EXPECT_EQ(total->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_TRUE(dialog.table->get<QPushButton>(u"?OK")->isDefault());
    EXPECT_FALSE(dialog.table->get<QPushButton>(u"?CANCEL")->isDefault());

    auto* sheet = dialog.table->get<QTabWidget>(u"?SHEET");
    ASSERT_EQ(sheet->count(), 2);
    EXPECT_EQ(sheet->tabText(1), "Second");
    dialog.window.show();
    // isVisible() also needs visible ancestors, so the window is shown first and the answer then
    // depends on the current tab.
    QWidget* onSecond = dialog.table->widget(u"?ONSECOND");
    EXPECT_FALSE(onSecond->isVisible());
    sheet->setCurrentIndex(1);
    EXPECT_TRUE(onSecond->isVisible());
    // Controls off the sheet's tabs lie above it.
    EXPECT_TRUE(dialog.table->widget(u"?FINDSTRING")->isVisible());
}

TEST(ControlTable, APromptsMnemonicFocusesItsControl) {
    Dialog dialog;
    dialog.window.show();
    QApplication::setActiveWindow(&dialog.window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog.window));
    auto* prompt = dialog.table->get<QLabel>(u"?PROMPT");
    EXPECT_EQ(prompt->buddy(), dialog.table->widget(u"?FINDSTRING"));
    // Moves the focus away first; otherwise the entry could already hold it and the last check
    // would prove nothing.
    dialog.table->widget(u"?OK")->setFocus();
    QTest::keyClick(&dialog.window, Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(dialog.table->widget(u"?FINDSTRING")->hasFocus());
}

} // namespace
} // namespace shv::platform
