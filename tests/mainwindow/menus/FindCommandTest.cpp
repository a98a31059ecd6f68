#include "mainwindow/menus/FindCommand.h"

#include "tests/mainwindow/menus/MenuFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

namespace shv::mainwindow::menus::test {
namespace {

// What the user does in the find dialog once it is up.
struct FindAnswer {
    QString typed; // typed over the shown text
    bool ignoreCase = false;
    bool ok = true; // OK, or Cancel
};

class FindCommandTest : public MenuFixture {
protected:
    void SetUp() override {
        catalogue::BookRecord notes = book("Walden", "Thoreau");
        notes.CONTENTS = "Kept a journal of the pond and its woodchucks";
        writeCatalogue(inWork("Home.shv"), {book("The Decline and Fall", "Gibbon", "History"),
                                            notes, book("Emma", "Austen", "Novels")});
        openCatalogue(inWork("Home.shv"));
    }

    // Runs the find command; the dialog is answered as `answer` says. Returns what the dialog
    // showed when it opened.
    FindAnswer find(const FindAnswer& answer) {
        FindAnswer shown;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (dialog == nullptr) {
                ADD_FAILURE() << "no find dialog";
                return;
            }
            auto* entry = dialog->findChild<QLineEdit*>("?FINDSTRING");
            auto* ignoreCase = dialog->findChild<QCheckBox*>("?IGNORECASE");
            shown.typed = entry->text();
            shown.ignoreCase = ignoreCase->isChecked();
            entry->selectAll();
            if (answer.typed.isEmpty()) {
                QTest::keyClick(entry, Qt::Key_Delete);
            } else {
                QTest::keyClicks(entry, answer.typed);
            }
            if (ignoreCase->isChecked() != answer.ignoreCase) {
                QTest::mouseClick(ignoreCase, Qt::LeftButton);
            }
            QTest::mouseClick(dialog->findChild<QPushButton*>(answer.ok ? "?OK" : "?CANCEL"),
                              Qt::LeftButton);
        });
        REELFIND(context());
        return shown;
    }
};

TEST_F(FindCommandTest, ATextOnlyInTheNotesFindsTheBook) {
    find({"woodchuck"});
    EXPECT_EQ(catalogue.lists().TABQUEUE.records(), 1u);
    EXPECT_EQ(catalogue.tabCaption(catalogue.tabCount()), "Has \"woodchuck\"");
    EXPECT_EQ(catalogue.SHEET(), catalogue.tabCount());
    EXPECT_EQ(catalogue.MOV().TITLE.text(), "Walden");
    EXPECT_TRUE(reported.notices.empty());
}

TEST_F(FindCommandTest, LetterCaseCountsUnlessIgnoredAndAnIgnoredCaseTextComesBackUpperCased) {
    // "gibbon" is written "Gibbon": without ignoring case nothing is found.
    find({"gibbon", false});
    EXPECT_EQ(catalogue.lists().TABQUEUE.records(), 0u);
    ASSERT_EQ(reported.notices.size(), 1u);
    EXPECT_EQ(reported.notices[0], catalogue::Notice::NoMatchingBooks);
    EXPECT_EQ(catalogue.tabCount(), 3u); // ALL and the two categories, no find tab
    // Ignoring case finds it.
    const FindAnswer shown = find({"gibbon", true});
    EXPECT_EQ(shown.typed, QString("gibbon"));
    EXPECT_EQ(catalogue.lists().TABQUEUE.records(), 1u);
    EXPECT_EQ(catalogue.tabCaption(catalogue.tabCount()), "Has \"gibbon\"");
    EXPECT_EQ(catalogue.MOV().TITLE.text(), "The Decline and Fall");
    // The next dialog shows the text in capitals, the case choice kept.
    const FindAnswer again = find({"GIBBON", true, false});
    EXPECT_EQ(again.typed, QString("GIBBON"));
    EXPECT_TRUE(again.ignoreCase);
}

TEST_F(FindCommandTest, CancelFindsNothingAndTheNextDialogOpensEmpty) {
    find({"Emma"});
    ASSERT_EQ(catalogue.lists().TABQUEUE.records(), 1u);
    const std::size_t tabs = catalogue.tabCount();
    const FindAnswer shown = find({"Austen", false, false});
    EXPECT_EQ(shown.typed, QString("Emma"));
    // Nothing searched: the find tab of the last find stays, no notice.
    EXPECT_EQ(catalogue.tabCount(), tabs);
    EXPECT_TRUE(reported.notices.empty());
    EXPECT_EQ(find({"", false, false}).typed, QString());
}

TEST_F(FindCommandTest, AnEmptyTextSearchesNothing) {
    find({""});
    EXPECT_EQ(catalogue.tabCount(), 3u);
    EXPECT_TRUE(reported.notices.empty());
    EXPECT_EQ(catalogue.FINDSTRING(), "");
}

} // namespace
} // namespace shv::mainwindow::menus::test
