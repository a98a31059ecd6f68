// The browse list reads its rows on demand, and the catalogue named on the command line.
#include "mainwindow/CommandLine.h"
#include "mainwindow/ListTextModel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <string>

namespace shv::mainwindow::test {
namespace {

// The row callback counts its calls, so the test can tell a model that reads on demand from one
// that copies the whole list first.
TEST(ListTextModel, ShowsTheEntriesWithoutTrailingBlanksAndReadsOnlyTheRowsOnScreen) {
    constexpr std::size_t kBooks = 100000;
    std::size_t reads = 0;
    std::string row;
    ListTextModel model([] { return kBooks; },
                        [&](std::size_t position) -> std::string_view {
                            ++reads;
                            // The returned view points into row, which is declared outside the
                            // callback so that the text outlives the call. The next read
                            // overwrites it.
                            row = "Book " + std::to_string(position) + "   ";
                            return row;
                        });
    EXPECT_EQ(model.rowCount(), static_cast<int>(kBooks));
    // Model row 41 reads position 42: rows count from 0, positions from 1. The three trailing
    // blanks are gone.
    EXPECT_EQ(model.index(41, 0).data().toString(), QString("Book 42"));

    QListView view;
    // With uniform sizes the view measures one item and reuses its height. Otherwise laying out
    // the list would ask for the text of all 100000 rows.
    view.setUniformItemSizes(true);
    view.resize(300, 400);
    view.setModel(&model);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.scrollToBottom();
    QApplication::processEvents();
    EXPECT_LT(reads, 500u) << "showing the list must not read every book";
}

TEST(ListTextModel, ShowsWindows1252TextAsUnicode) {
    // In Windows-1252, e9 is é and 80 is the euro sign. Latin-1 has a control character at 80, so
    // the euro tells the two encodings apart.
    const std::string stored = "Caf\xe9 \x80";
    ListTextModel model([] { return std::size_t{1}; },
                        [&](std::size_t) -> std::string_view { return stored; });
    EXPECT_EQ(model.index(0, 0).data().toString(), QString::fromUtf8("Café €"));
    EXPECT_FALSE(model.index(1, 0).data().isValid());
}

TEST(CatalogueArgument, IsMadeAbsoluteAndMustExistAndFitTheRememberedPath) {
    QTemporaryDir folder;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.path());
    QFile("Home.shv").open(QIODevice::WriteOnly);
    QDir().mkdir("Shelf");

    const CatalogueArgument home = catalogueArgument("Home.shv");
    EXPECT_EQ(home.path, QDir(folder.path()).filePath("Home.shv"));
    EXPECT_TRUE(home.problem.isEmpty());

    const CatalogueArgument missing = catalogueArgument("Gone.shv");
    EXPECT_TRUE(missing.path.isEmpty());
    EXPECT_TRUE(missing.problem.contains("cannot find")) << missing.problem.toStdString();

    // Shelf exists but is a folder, so existence alone is not enough.
    EXPECT_TRUE(catalogueArgument("Shelf").path.isEmpty());

    // The 120-letter folder name alone passes the limit of 100, wherever the temporary folder
    // lies. The file is created so that its length is the only ground for refusal.
    const QString deep = QString(120, 'd');
    ASSERT_TRUE(QDir().mkdir(deep));
    QFile(deep + "/Long.shv").open(QIODevice::WriteOnly);
    const CatalogueArgument tooLong = catalogueArgument(deep + "/Long.shv");
    EXPECT_TRUE(tooLong.path.isEmpty());
    EXPECT_TRUE(tooLong.problem.contains("longer than 100")) << tooLong.problem.toStdString();
    QDir::setCurrent(previous);
}

} // namespace
} // namespace shv::mainwindow::test
