// shv report with the label sheets and the custom report's choices, rendered by the program
// into a PDF and read back with poppler's pdftotext.
#include "catalogue/BookRecord.h"
#include "catalogue/CatalogueFile.h"
#include "storage/driver/StorageSession.h"
#include "storage/os/OsFile.h"
#include "tests/catalogue/CatalogueFixture.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace shv::reports {
namespace {

QString run(const QString& program, const QStringList& arguments, int* exitCode = nullptr) {
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    if (exitCode != nullptr) {
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

class ShvCustomReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty()) {
            GTEST_SKIP() << "poppler-utils is not installed (scripts/setup installs it)";
        }
        ASSERT_TRUE(folder.isValid());
        storage::StorageSession session(storage::os::realFileSystem());
        catalogue::BookRecord MOV;
        storage::DeclaredFile REELVARIUM;
        catalogue::declareReelvarium(REELVARIUM, MOV, catalogue.toStdString());
        ASSERT_TRUE(catalogue::createCatalogueFile(session.files(), REELVARIUM, MOV,
                                                   catalogue::test::kHeaderStamp)
                        .ok());
        ASSERT_EQ(session.files().open(REELVARIUM, catalogue::kCatalogueOpenMode).error, 0);
        for (const auto& [title, author] : {std::pair{"Fugues", "bach"},
                                            {"Zulu", "Carter"},
                                            {"Poems", "Byron"},
                                            {"Odes", "Abel"}}) {
            MOV = catalogue::test::book(title, author);
            MOV.CONTENTS = std::string("Notes on ") + title;
            ASSERT_EQ(session.files().add(REELVARIUM).error, 0);
        }
        ASSERT_EQ(session.files().close(REELVARIUM).error, 0);
    }
    QStringList pdfLines() {
        QStringList lines;
        for (const QString& line : run("pdftotext", {"-layout", pdf, "-"}).split('\n')) {
            if (const QString simplified = line.simplified(); !simplified.isEmpty()) {
                lines.push_back(simplified);
            }
        }
        return lines;
    }

    QTemporaryDir folder;
    QString catalogue = folder.filePath("Books.shv");
    QString pdf = folder.filePath("out.pdf");
};

TEST_F(ShvCustomReportTest, TheCustomReportTakesItsChoicesFromTheCommandLine) {
    int exitCode = -1;
    const QString output =
        run(SHV_TOOL_PATH,
            {"report", catalogue, "CUSTOMREPORT2", "--sort", "Author", "--from", "b", "--to", "c",
             "--fields", "author,Title", "--notes", "--pdf", pdf},
            &exitCode);
    ASSERT_EQ(exitCode, 0) << output.toStdString();
    EXPECT_EQ(pdfLines(), (QStringList{"Shelvarium - Custom Report", "Title Fugues", "Author bach",
                                       "Notes:", "Notes on Fugues", "Title Poems", "Author Byron",
                                       "Notes:", "Notes on Poems", "Page # 1"}));

    const QString refused =
        run(SHV_TOOL_PATH,
            {"report", catalogue, "CUSTOMREPORT2", "--fields", "title,colour", "--pdf", pdf},
            &exitCode);
    EXPECT_NE(exitCode, 0);
    EXPECT_TRUE(refused.contains("no field named 'colour'")) << refused.toStdString();
}

TEST_F(ShvCustomReportTest, LabelSheetsAreListedAndRendered) {
    const QString list = run(SHV_TOOL_PATH, {"report", "--list"});
    for (const char* name : {"AVERY5160", "BUSINESSCARDS5371", "DISKETTE5196", "FILEFOLDER5066",
                             "NOTECARD5315", "RETURNADDRESS5167", "CUSTOMREPORT2"}) {
        EXPECT_TRUE(list.contains(name)) << name;
    }
    int exitCode = -1;
    const QString output =
        run(SHV_TOOL_PATH, {"report", catalogue, "avery5160", "--pdf", pdf}, &exitCode);
    ASSERT_EQ(exitCode, 0) << output.toStdString();
    EXPECT_EQ(pdfLines(), (QStringList{"Fugues Odes Poems", "bach Abel Byron", "Zulu", "Carter"}));
}

} // namespace
} // namespace shv::reports
