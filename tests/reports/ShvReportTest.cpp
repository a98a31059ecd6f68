// shv report: the demonstration listing rendered by the program into a PDF, read back with
// poppler's pdftotext and pdfinfo, an independent reader of the file.
#include "catalogue/BookRecord.h"
#include "catalogue/CatalogueFile.h"
#include "storage/driver/StorageSession.h"
#include "storage/os/OsFile.h"
#include "tests/catalogue/CatalogueFixture.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace shv::reports {
namespace {

struct ProcessResult {
    int exitCode = -1;
    QString out;
    QString err;
};

ProcessResult runProgram(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    ProcessResult result;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

ProcessResult shv(const QStringList& arguments) {
    return runProgram(QStringLiteral(SHV_TOOL_PATH), arguments);
}

class ShvReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty() ||
            QStandardPaths::findExecutable("pdfinfo").isEmpty()) {
            GTEST_SKIP() << "poppler-utils is not installed (scripts/setup installs it)";
        }
        ASSERT_TRUE(folder.isValid());
        catalogue = folder.filePath("Books.shv");
        pdf = folder.filePath("out.pdf");
    }

    // A catalogue on disk: the header record and `count` books "Book 001".."Book N" written in
    // reverse, plus one marked deleted.
    void writeCatalogue(int count) {
        storage::StorageSession session(storage::os::realFileSystem());
        catalogue::BookRecord MOV;
        storage::DeclaredFile REELVARIUM;
        catalogue::declareReelvarium(REELVARIUM, MOV, catalogue.toStdString());
        ASSERT_TRUE(catalogue::createCatalogueFile(session.files(), REELVARIUM, MOV,
                                                   catalogue::test::kHeaderStamp)
                        .ok());
        ASSERT_EQ(session.files().open(REELVARIUM, catalogue::kCatalogueOpenMode).error, 0);
        for (int i = count; i >= 1; --i) {
            char title[32];
            std::snprintf(title, sizeof title, "Book %03d", i);
            MOV = catalogue::test::book(title, "Writer " + std::to_string(i));
            ASSERT_EQ(session.files().add(REELVARIUM).error, 0);
        }
        MOV = catalogue::test::book("Book 000 withdrawn", "Nobody", "", 1);
        ASSERT_EQ(session.files().add(REELVARIUM).error, 0);
        ASSERT_EQ(session.files().close(REELVARIUM).error, 0);
    }

    int pageCount() {
        const ProcessResult info = runProgram("pdfinfo", {pdf});
        for (const QString& line : info.out.split('\n')) {
            if (line.startsWith("Pages:")) {
                return line.mid(6).trimmed().toInt();
            }
        }
        return -1;
    }
    // The words of one page, in reading order, one line of text per entry.
    QStringList pageLines(int page) {
        const ProcessResult text = runProgram("pdftotext", {"-layout", "-f", QString::number(page),
                                                            "-l", QString::number(page), pdf, "-"});
        QStringList lines;
        for (const QString& line : text.out.split('\n')) {
            const QString simplified = line.simplified();
            if (!simplified.isEmpty()) {
                lines.push_back(simplified);
            }
        }
        return lines;
    }

    QTemporaryDir folder;
    QString catalogue;
    QString pdf;
};

TEST_F(ShvReportTest, TheTitleListingIsWrittenAsAPdfWithItsTextsInOrder) {
    writeCatalogue(70);
    const ProcessResult result = shv({"report", catalogue, "TITLELISTING", "--pdf", pdf});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains("3 pages")) << result.out.toStdString();
    // 33 lines of 240 thousandths fit the body of 8000: 33, 33 and 4 books.
    ASSERT_EQ(pageCount(), 3);
    int book = 1;
    for (int page = 1; page <= 3; ++page) {
        const QStringList lines = pageLines(page);
        ASSERT_GE(lines.size(), 4) << page;
        EXPECT_EQ(lines[0], "Shelvarium - Title Listing") << page;
        EXPECT_EQ(lines[1], "Title Author") << page;
        EXPECT_EQ(lines.back(), "Page # " + QString::number(page)) << page;
        for (qsizetype i = 2; i + 1 < lines.size(); ++i, ++book) {
            const QString expected =
                QString("Book %1 Writer %2").arg(book, 3, 10, QLatin1Char('0')).arg(book);
            EXPECT_EQ(lines[i], expected) << "page " << page;
        }
    }
    EXPECT_EQ(book, 71); // every book once, none marked deleted, no header record
}

TEST_F(ShvReportTest, PagesOutsideTheRangeAreNotWritten) {
    writeCatalogue(70);
    ProcessResult result =
        shv({"report", catalogue, "titlelisting", "--pages", "2-3", "--pdf", pdf});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    ASSERT_EQ(pageCount(), 2);
    EXPECT_EQ(pageLines(1).back(), "Page # 2");
    EXPECT_EQ(pageLines(1)[2], "Book 034 Writer 34");
    EXPECT_EQ(pageLines(2).back(), "Page # 3");

    result = shv({"report", catalogue, "TITLELISTING", "--pages", "3-", "--pdf", pdf});
    ASSERT_EQ(result.exitCode, 0);
    ASSERT_EQ(pageCount(), 1);
    EXPECT_EQ(pageLines(1).back(), "Page # 3");

    // A range past the last page leaves nothing to write.
    QFile::remove(pdf);
    result = shv({"report", catalogue, "TITLELISTING", "--pages", "9-12", "--pdf", pdf});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.err.contains("no page in the range")) << result.err.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(ShvReportTest, MistakesAreRefusedWithTheUsageExitStatus) {
    writeCatalogue(3);
    struct Case {
        QStringList arguments;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{"report", folder.filePath("Missing.shv"), "TITLELISTING", "--pdf", pdf}, "cannot open"},
        {{"report", catalogue, "NOSUCHREPORT", "--pdf", pdf}, "no report named"},
        {{"report", catalogue, "TITLELISTING"}, "--pdf"},
        {{"report", catalogue, "TITLELISTING", "--pages", "0-2", "--pdf", pdf}, "--pages"},
        {{"report", catalogue, "TITLELISTING", "--pages", "3-2", "--pdf", pdf}, "--pages"},
        {{"report", catalogue, "TITLELISTING", "--pages", "x", "--pdf", pdf}, "--pages"},
        {{"report", catalogue}, "report"},
        {{"report", catalogue, "TITLELISTING", "--pdf", folder.filePath("no/such/dir.pdf")},
         "Cannot write"},
    };
    for (const Case& c : cases) {
        const ProcessResult result = shv(c.arguments);
        EXPECT_EQ(result.exitCode, 2) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains(c.message))
            << c.arguments.join(' ').toStdString() << ": " << result.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(ShvReportTest, ListNamesTheReports) {
    const ProcessResult result = shv({"report", "--list"});
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.out.startsWith("TITLELISTING ")) << result.out.toStdString();
}

} // namespace
} // namespace shv::reports
