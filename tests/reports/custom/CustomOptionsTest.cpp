/*
 * Drives the custom report's options dialog through its controls and checks what it offers, what
 * it stores in the choices and which report it runs. Each test starts with a four-book catalogue
 * that is written, declared and opened, and with a context that gives the window the files, the
 * record, the captions and the run's steps. Key presses, clicks and index changes go in at the
 * controls; results are read from the controls, the choices and the recorders that replace the
 * preview and the warnings. The choices live outside the window, so consecutive windows in one
 * test share them.
 */
#include "reports/custom/CustomOptions.h"

#include "catalogue/CatalogueFile.h"
#include "platform/ControlTable.h"
#include "reports/ReportGlobals.h"
#include "tests/catalogue/CatalogueFixture.h"
#include "tests/reports/RecordedPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace shv::reports {
namespace {

using catalogue::test::book;

// The options dialog over a small catalogue that the "main window" holds open, with the
// report run's windows replaced by recorders.
class CustomOptionsTest : public catalogue::test::CatalogueFixture {
protected:
    void SetUp() override {
        auto poetry = book("Odes", "Keats", "Poetry");
        auto novel = book("Emma", "Austen", "Novel");
        auto again = book("Lamia", "Keats", "Poetry");
        // The fourth book has a blank category, which the range lists must leave out.
        writeCatalogue({poetry, novel, again, book("Loose", "Anon", "")});
        declare();
        ASSERT_EQ(files().open(REELVARIUM, catalogue::kCatalogueOpenMode).error, 0);
        context = std::make_unique<CustomOptionsContext>(CustomOptionsContext{
            {files(), REELVARIUM, MOV, nullptr}, captions, fieldNames(captions), steps()});
    }
    // This table belongs to the namespace and outlives the fixture, so its state is reset before
    // another test runs.
    void TearDown() override { shv::reports::REELVARIUM.USED = 0; }

    // Picks 16 captions by their number, leaving out 14 and 16, and sorts them. The numbers index
    // the caption table, so a renamed caption keeps its number but may move in the sorted list.
    static std::vector<std::string> fieldNames(const FieldCaptions& names) {
        std::vector<std::string> list;
        for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 17, 18}) {
            list.push_back(names[static_cast<std::size_t>(n)]);
        }
        std::sort(list.begin(), list.end());
        return list;
    }

    // Builds run steps that need no user: the timer interval is zero, the page range question gets
    // a default answer, and preview and warnings are only recorded. The lambdas capture the
    // fixture, so the steps must not be used after it is gone.
    ReportRunSteps steps() {
        ReportRunSteps made;
        made.timerInterval = 0;
        made.askPageRange = [](QWidget*) { return PageRangeChoice{}; };
        made.preview = [this](PrintPreviewQueue& pages, QWidget*) {
            ++previews;
            // Queue positions count from 1, so the loop includes records() itself.
            for (std::size_t position = 1; position <= pages.records(); ++position) {
                for (const QString& text :
                     testing::recordPage(pages.peek(position)->PRINTPREVIEWIMAGE).textList()) {
                    printed.push_back(text.trimmed().toStdString());
                }
            }
            return kResponseCancelled;
        };
        made.warn = [this](int number, const QString&, QWidget*) { warnings.push_back(number); };
        return made;
    }

    static QStringList items(QComboBox* combo) {
        QStringList list;
        for (int i = 0; i < combo->count(); ++i) {
            list.push_back(combo->itemText(i));
        }
        return list;
    }
    // Looks a control up by its label and expected widget type; a label that yields nothing is
    // named in the failure message.
    template <class T> static T* control(CustomOptionsWindow& window, const char* label) {
        T* found = window.controls().get<T>(QString::fromLatin1(label));
        EXPECT_NE(found, nullptr) << label;
        return found;
    }
    // Types into the sort-field combo as a user does, replacing its text.
    static void typeSortField(CustomOptionsWindow& window, const QString& text) {
        QLineEdit* edit = control<QComboBox>(window, "?CUSTOMKEY")->lineEdit();
        // Deleting the selection is a change of its own and each character is another, so
        // replacing a name with "Titl" passes through the empty text, "T", "Ti" and "Tit" first.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    FieldCaptions captions = defaultFieldCaptions();
    // Kept by the fixture rather than by a window, so that what one window stores is still there
    // for the next one and for the checks after closing.
    CustomReportChoices choices;
    std::unique_ptr<CustomOptionsContext> context;
    int previews = 0;
    std::vector<std::string> printed;
    std::vector<int> warnings;
};

TEST_F(CustomOptionsTest, OpensWithTheFieldNamesAndAnEmptyRange) {
    captions[2] = "Genre"; // renamed: the check box and the sort list show the new name
    context->captions = captions;
    // SetUp built the list from the old captions, so it has to be replaced together with them;
    // otherwise the check box would say "Genre" and the sort list "Category".
    context->FIELDQUEUE = fieldNames(captions);
    // A range from an earlier use must be gone as soon as the window is constructed, even before
    // it is shown.
    choices.RANGELOW = "left over";
    CustomOptionsWindow window(*context, choices);
    EXPECT_EQ(window.windowTitle(), "Set Custom Report Options");
    EXPECT_EQ(control<QCheckBox>(window, "?PRINTCATEGORY")->text(), "Genre");
    EXPECT_EQ(control<QCheckBox>(window, "?PRINTTITLE")->text(), "Title");
    EXPECT_EQ(control<QCheckBox>(window, "?PRINTBIGREVIEW")->text(), "Notes Text");
    const QStringList names = items(control<QComboBox>(window, "?CUSTOMKEY"));
    EXPECT_EQ(names.size(), 16);
    EXPECT_TRUE(names.contains("Genre"));
    EXPECT_FALSE(names.contains("Buy Price"));
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_TRUE(choices.RANGELOW.empty());
    EXPECT_EQ(control<QComboBox>(window, "?RANGELOW")->currentText(), "");
    EXPECT_EQ(window.rebuilds(), 0); // no sort field yet: nothing to offer
}

TEST_F(CustomOptionsTest, EveryChangeOfTheSortFieldRebuildsTheRangeListsWithoutDuplicates) {
    CustomOptionsWindow window(*context, choices);
    window.show();
    auto* key = control<QComboBox>(window, "?CUSTOMKEY");
    auto* low = control<QComboBox>(window, "?RANGELOW");
    auto* high = control<QComboBox>(window, "?RANGEHIGH");

    key->setCurrentIndex(key->findText("Category"));
    // Of the four categories, "Poetry" occurs twice and one is blank, which leaves two values in
    // ascending order.
    EXPECT_EQ(window.CUSTOMQUEUE(), (std::vector<std::string>{"Novel", "Poetry"}));
    EXPECT_EQ(items(low), (QStringList{"Novel", "Poetry"}));
    EXPECT_EQ(items(high), (QStringList{"Novel", "Poetry"}));

    // Text typed into a range box stays when the list changes under it.
    QTest::keyClicks(low->lineEdit(), "K");
    key->setCurrentIndex(key->findText("Author"));
    EXPECT_EQ(items(low), (QStringList{"Anon", "Austen", "Keats"}));
    EXPECT_EQ(low->currentText(), "K");

    // Typing works the combo too: each keystroke rebuilds, a name of no field offers nothing.
    const int before = window.rebuilds();
    typeSortField(window, "Titl");
    // Four letters give at least four rebuilds; clearing the old text may add another, so the
    // check is a lower bound and not an exact count.
    EXPECT_GE(window.rebuilds(), before + 4);
    EXPECT_TRUE(items(high).isEmpty());
    // Without Shift this key types a small "e", which completes "Title" and brings the values
    // back.
    QTest::keyClick(key->lineEdit(), Qt::Key_E);
    EXPECT_EQ(items(high), (QStringList{"Emma", "Lamia", "Loose", "Odes"}));
    EXPECT_TRUE(warnings.empty());
}

TEST_F(CustomOptionsTest, PrintRunsTheReportOverTheChosenRangeAndCloses) {
    CustomOptionsWindow window(*context, choices);
    window.show();
    control<QCheckBox>(window, "?PRINTTITLE")->setChecked(true);
    control<QCheckBox>(window, "?PRINTAUTHOR")->setChecked(true);
    auto* key = control<QComboBox>(window, "?CUSTOMKEY");
    key->setCurrentIndex(key->findText("Author"));
    // The author list is Anon, Austen, Keats, and indexes count from 0.
    control<QComboBox>(window, "?RANGELOW")->setCurrentIndex(1); // Austen
    control<QComboBox>(window, "?RANGEHIGH")->setEditText("k");  // up to exactly "K"
    QTest::mouseClick(control<QPushButton>(window, "?PRINT2"), Qt::LeftButton);

    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(choices.CANCELPRINT, 0);
    EXPECT_EQ(previews, 1);
    std::vector<std::string> titles;
    // The recorder holds every text of the pages, headings and captions included, so only the
    // known titles are picked out.
    for (const std::string& text : printed) {
        if (text == "Emma" || text == "Odes" || text == "Lamia" || text == "Loose") {
            titles.push_back(text);
        }
    }
    // Austen only: "KEATS" lies above "K", Anon below "AUSTEN".
    EXPECT_EQ(titles, (std::vector<std::string>{"Emma"}));
    // Printing stores the state of the controls in the choices: the texts of the sort field and
    // the range, and 1 or 0 for each check box.
    EXPECT_EQ(choices.CUSTOMKEY, "Author");
    EXPECT_EQ(choices.RANGELOW, "Austen");
    EXPECT_EQ(choices.PRINTTITLE, 1);
    EXPECT_EQ(choices.PRINTCATEGORY, 0);
    EXPECT_EQ(shv::reports::REELVARIUM.USED, 0);
}

// Three windows follow one another over the same choices, each in its own block so that it is
// destroyed before the next is constructed.
TEST_F(CustomOptionsTest, CancelAndTheCloseBoxSetCancelPrintAndTheNextUseShowsTheLastChoices) {
    {
        CustomOptionsWindow window(*context, choices);
        window.show();
        control<QCheckBox>(window, "?PRINTISBN")->setChecked(true);
        auto* key = control<QComboBox>(window, "?CUSTOMKEY");
        key->setCurrentIndex(key->findText("Category"));
        QTest::mouseClick(control<QPushButton>(window, "?PRINT2"), Qt::LeftButton);
        EXPECT_EQ(choices.CANCELPRINT, 0);
    }
    {
        CustomOptionsWindow window(*context, choices);
        window.show();
        EXPECT_TRUE(control<QCheckBox>(window, "?PRINTISBN")->isChecked());
        EXPECT_EQ(control<QComboBox>(window, "?CUSTOMKEY")->currentText(), "Category");
        // The remembered sort field offers its values at once; the range starts empty.
        EXPECT_EQ(items(control<QComboBox>(window, "?RANGELOW")), (QStringList{"Novel", "Poetry"}));
        EXPECT_EQ(control<QComboBox>(window, "?RANGELOW")->currentText(), "");
        QTest::mouseClick(control<QPushButton>(window, "?CANCEL"), Qt::LeftButton);
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(choices.CANCELPRINT, 1);
    }
    {
        CustomOptionsWindow window(*context, choices);
        // The previous window left this at 1, so the constructor itself must clear it.
        EXPECT_EQ(choices.CANCELPRINT, 0);
        window.show();
        window.close(); // the close box
        EXPECT_EQ(choices.CANCELPRINT, 1);
    }
    // Only the first window printed; neither the cancel button nor the close box may start a run.
    EXPECT_EQ(previews, 1);
}

TEST_F(CustomOptionsTest, ACharacterTheCatalogueCannotHoldIsRefusedInTheRange) {
    CustomOptionsWindow window(*context, choices);
    window.show();
    QLineEdit* low = control<QComboBox>(window, "?RANGELOW")->lineEdit();
    // Typed as a keyboard does, one character a key press.
    for (const QChar character : QString::fromUtf8("B\u4e2d\u00e9")) {
        // No key constant fits these characters, so the event carries the character as its text.
        // It is delivered synchronously, and the box can be read right after the loop.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QApplication::sendEvent(low, &press);
    }
    EXPECT_EQ(low->text(), QString::fromUtf8("B\u00e9")); // é is in the character set
    QTest::mouseClick(control<QPushButton>(window, "?PRINT2"), Qt::LeftButton);
    // The range is stored in the catalogue's character set, where é is the single byte E9 and not
    // the two bytes of UTF-8.
    EXPECT_EQ(choices.RANGELOW, "B\xe9");
}

TEST_F(CustomOptionsTest, TheCatalogueIsOpenedForTheListWhenNothingHoldsIt) {
    // Undoes the opening done in SetUp, so the window has to open the catalogue itself to fill the
    // list.
    ASSERT_EQ(files().close(REELVARIUM).error, 0);
    CustomOptionsWindow window(*context, choices);
    auto* key = control<QComboBox>(window, "?CUSTOMKEY");
    key->setCurrentIndex(key->findText("Category"));
    EXPECT_EQ(window.CUSTOMQUEUE(), (std::vector<std::string>{"Novel", "Poetry"}));
    EXPECT_TRUE(warnings.empty());

    // A catalogue that cannot be read gives the retrieval warning and an empty list.
    ASSERT_EQ(files().close(REELVARIUM).error, 0);
    // The name changes while the file is closed, so the next read must open it and meets the
    // missing file. Author is chosen because this window has not read it yet; Category would need
    // no read.
    REELVARIUM.name = "/books/Missing.shv";
    key->setCurrentIndex(key->findText("Author"));
    EXPECT_TRUE(window.CUSTOMQUEUE().empty());
    EXPECT_EQ(warnings, (std::vector<int>{35}));
}

// Each field's values come from one pass over the catalogue, however often the user names
// it: typing on after a field name, or going back to a field, reads nothing again. A failed
// pass is not kept: the next event tries again.
TEST_F(CustomOptionsTest, EachFieldIsReadOnceAndAFailedReadIsTriedAgain) {
    CustomOptionsWindow window(*context, choices);
    window.show();
    auto* key = control<QComboBox>(window, "?CUSTOMKEY");
    auto* low = control<QComboBox>(window, "?RANGELOW");
    key->setCurrentIndex(key->findText("Category"));
    key->setCurrentIndex(key->findText("Author"));
    key->setCurrentIndex(key->findText("Category"));
    // Three selections cost two reads, because the return to Category is answered from the values
    // kept for it.
    EXPECT_EQ(window.catalogueReads(), 2);
    EXPECT_EQ(items(low), (QStringList{"Novel", "Poetry"}));
    typeSortField(window, "Author "); // trailing blanks name the same field
    EXPECT_EQ(window.catalogueReads(), 2);
    EXPECT_EQ(items(low), (QStringList{"Anon", "Austen", "Keats"}));
    typeSortField(window, "Auth"); // no field: nothing offered, nothing read
    EXPECT_TRUE(items(low).isEmpty());
    QTest::keyClicks(key->lineEdit(), "or");
    EXPECT_EQ(items(low), (QStringList{"Anon", "Austen", "Keats"}));
    EXPECT_EQ(window.catalogueReads(), 2);

    // With the catalogue still open a read would not need its name, so it is closed before the
    // name is changed.
    ASSERT_EQ(files().close(REELVARIUM).error, 0);
    const std::string name = REELVARIUM.name;
    REELVARIUM.name = "/books/Missing.shv";
    key->setCurrentIndex(key->findText("Title"));
    EXPECT_TRUE(items(low).isEmpty());
    EXPECT_EQ(warnings, (std::vector<int>{35}));
    REELVARIUM.name = name;
    // Title is still the current entry, and selecting it again would be no change and raise no
    // event. Going to Category first makes the second choice of Title a real one.
    key->setCurrentIndex(key->findText("Category"));
    key->setCurrentIndex(key->findText("Title"));
    EXPECT_EQ(items(low), (QStringList{"Emma", "Lamia", "Loose", "Odes"}));
    // Still the one warning from the failed pass: the repeated read succeeded and added none.
    EXPECT_EQ(warnings, (std::vector<int>{35}));
}

TEST_F(CustomOptionsTest, CustomOptionsUsesTheProgramsChoices) {
    // These choices belong to the program and not to the fixture, so they are reset here and again
    // at the end to keep tests independent.
    customChoices() = {};
    customChoices().PRINTTITLE = 1;
    bool driven = false;
    // The driver takes the user's place while the dialog is up. It refers to locals of this test,
    // so the previous driver is put back before they go out of scope.
    const auto previous = setCustomOptionsDriver([&](CustomOptionsWindow& window) {
        driven = true;
        EXPECT_TRUE(control<QCheckBox>(window, "?PRINTTITLE")->isChecked());
        QTest::mouseClick(control<QPushButton>(window, "?CANCEL"), Qt::LeftButton);
    });
    CUSTOMOPTIONS(*context);
    setCustomOptionsDriver(previous);
    // Without this check, a driver that was never called would let the test pass with its inner
    // expectations unrun.
    EXPECT_TRUE(driven);
    EXPECT_EQ(customChoices().CANCELPRINT, 1);
    customChoices() = {};
}

} // namespace
} // namespace shv::reports
