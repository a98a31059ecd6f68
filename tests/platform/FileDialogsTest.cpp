/*
 * Checks how filter lists written as description|pattern pairs are read and handed to the toolkit,
 * and how the open and save calls give back the chosen path. A RecordingFileDialogPresenter can
 * answer those calls in place of a dialog and keep the requests. The last two tests run the real
 * QFileDialog: the call blocks, so whenDialogOpens has to queue the user's actions beforehand.
 */
#include "platform/FileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace shv::platform {
namespace {

// The two literals join into one, so "Windows Metafile" is a single description; 14 parts make 7
// filters.
const QString pictureFilters = "Gif|*.GIF|JPEG|*.jpg|Bitmap|*.BMP|Paintbrush|*.PCX|Windows "
                               "Metafile|*.WMF|Icon|*.ICO|ALL|*.*";

TEST(FileDialogs, AFilterListAlternatesDescriptionsAndPatterns) {
    const auto filters = parseFilterList(pictureFilters);
    ASSERT_EQ(filters.size(), 7u);
    EXPECT_EQ(filters[0].description, "Gif");
    EXPECT_EQ(filters[0].patterns, QStringList{"*.GIF"});
    EXPECT_EQ(filters[4].description, "Windows Metafile");
    EXPECT_EQ(filters[6].description, "ALL");
    EXPECT_EQ(filters[6].patterns, QStringList{"*.*"});

    // Semicolons separate patterns, and blanks around them are dropped. "Broken" has no pattern,
    // so its pair gives no filter.
    const auto several = parseFilterList("Pictures|*.jpg;*.jpeg; *.png|Broken|");
    ASSERT_EQ(several.size(), 1u);
    EXPECT_EQ(several[0].patterns, (QStringList{"*.jpg", "*.jpeg", "*.png"}));
    EXPECT_TRUE(parseFilterList("").empty());
    EXPECT_TRUE(parseFilterList("Only a description").empty());
    const auto unnamed = parseFilterList("|*.csv");
    ASSERT_EQ(unnamed.size(), 1u);
    EXPECT_EQ(unnamed[0].description, "*.csv");
}

TEST(FileDialogs, ToolkitFiltersMatchWithoutRegardToLetterCase) {
    const auto filters = parseFilterList(pictureFilters);
    EXPECT_EQ(toolkitNameFilter(filters[0]), "Gif (*.[gG][iI][fF])");
    // The pattern *.* becomes *, since as a plain wildcard it would miss names without a dot.
    EXPECT_EQ(toolkitNameFilter(filters[6]), "ALL (*)");
    // The patterns stand in round brackets, so those in the description are turned into square
    // ones.
    EXPECT_EQ(toolkitNameFilter({"Text (plain)", {"*.txt"}}), "Text [plain] (*.[tT][xX][tT])");
    // The toolkit reads the patterns back from the filter and matches them as wildcards.
    const QString wildcard = toolkitNameFilter(filters[0]).section(u'(', 1).chopped(1);
    // The text after the first bracket, less the closing one, is *.[gG][iI][fF].
    const QRegularExpression match(QRegularExpression::wildcardToRegularExpression(wildcard));
    for (const char* name : {"cover.gif", "COVER.GIF", "Cover.Gif"}) {
        EXPECT_TRUE(match.match(name).hasMatch()) << name;
    }
    EXPECT_FALSE(match.match("cover.jpg").hasMatch());
}

TEST(FileDialogs, ASavedNameGetsTheExtensionOfItsFilter) {
    EXPECT_EQ(defaultSuffix({"Comma", {"*.CSV"}}), "csv");
    EXPECT_EQ(defaultSuffix({"ALL", {"*.*"}}), "");
    EXPECT_EQ(defaultSuffix({"Any", {"*"}}), "");
    EXPECT_EQ(defaultSuffix({"Backups", {"*.sh?"}}), "");
}

TEST(FileDialogs, APresenterAnswersInsteadOfTheDialog) {
    {
        // Constructing the presenter is enough to put it in charge. The inner block ends its life,
        // and the null returned by setFileDialogPresenter afterwards shows that none is left
        // installed.
        RecordingFileDialogPresenter dialogs;
        dialogs.answer("/books/cover.gif");
        EXPECT_EQ(openFileDialog(nullptr, "Pick a Graphic File", pictureFilters, "/books"),
                  "/books/cover.gif");
        // Nothing queued: the user cancelled.
        EXPECT_EQ(saveFileDialog(nullptr, "Save As", "CSV|*.CSV", "/books/list.csv"), "");
        ASSERT_EQ(dialogs.requests().size(), 2u);
        EXPECT_EQ(dialogs.requests()[0].mode, FileDialogRequest::Mode::Open);
        EXPECT_EQ(dialogs.requests()[0].title, "Pick a Graphic File");
        EXPECT_EQ(dialogs.requests()[0].filterList, pictureFilters);
        EXPECT_EQ(dialogs.requests()[1].mode, FileDialogRequest::Mode::Save);
        EXPECT_EQ(dialogs.requests()[1].startPath, "/books/list.csv");
    }
    EXPECT_EQ(setFileDialogPresenter(nullptr), nullptr);
}

// Types into the real dialog once it is up; closes it after a while whatever happens.
void whenDialogOpens(const std::function<void(QFileDialog*)>& act) {
    // The callback is captured by value because this function returns before the timer fires; the
    // timer then runs inside the dialog's own event loop.
    QTimer::singleShot(50, [act] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(dialog);
    });
    QTimer::singleShot(5000, [] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            // Ends the blocking call with a cancel, so a failed step above gives a failed test
            // instead of one that hangs.
            dialog->reject();
        }
    });
}

TEST(FileDialogs, TheRealOpenDialogStartsAtTheGivenFileAndReturnsTheChoice) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString cover = QDir(folder.path()).filePath("COVER.GIF");
    QFile file(cover);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QString title;
    QStringList nameFilters;
    // Capturing by reference works because openFileDialog below does not return until the dialog
    // has closed.
    whenDialogOpens([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        nameFilters = dialog->nameFilters();
        // This is the name line inside Qt's own dialog; a native system dialog would have no such
        // child.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), "COVER.GIF");
        QTest::keyClick(name, Qt::Key_Return);
    });
    EXPECT_EQ(openFileDialog(nullptr, "Pick a Graphic File", pictureFilters, cover), cover);
    EXPECT_EQ(title, "Pick a Graphic File");
    ASSERT_EQ(nameFilters.size(), 7);
    EXPECT_EQ(nameFilters[1], "JPEG (*.[jJ][pP][gG])");

    whenDialogOpens([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(openFileDialog(nullptr, "Pick a Graphic File", pictureFilters, folder.path()), "");
}

TEST(FileDialogs, TheRealSaveDialogAddsTheFiltersExtension) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    whenDialogOpens([](QFileDialog* dialog) {
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->clear();
        // No extension is typed. The first filter, *.CSV, is the current one and supplies it in
        // lower case: export.csv.
        QTest::keyClicks(name, "export");
        QTest::keyClick(name, Qt::Key_Return);
    });
    EXPECT_EQ(saveFileDialog(nullptr, "Export", "Comma Delimited|*.CSV|ALL|*.*", folder.path())
                  .toStdString(),
              QDir(folder.path()).filePath("export.csv").toStdString());
}

} // namespace
} // namespace shv::platform
