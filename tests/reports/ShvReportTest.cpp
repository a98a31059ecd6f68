// shv report: the demonstration listing rendered by the program into a PDF, read back with
// poppler's pdftotext and pdfinfo, an independent reader of the file.
#include "catalogue/BookRecord.h"
#include "catalogue/CatalogueFile.h"
#include "storage/driver/StorageSession.h"
#include "storage/os/OsFile.h"
#include "tests/catalogue/CatalogueFixture.h"
#include "tests/tools/ToolProcess.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace shv::reports {
namespace {

using tool::test::runProgram;
using tool::test::ToolRun;

// A run that hangs fails the test instead of stopping the suite.
const tool::test::RunLimits kLimits{std::chrono::seconds{60}, std::nullopt};

// Runs the program through the tool helper with the shared limits, so a hang ends as a failed test
// after sixty seconds.
ToolRun shv(const std::vector<std::string>& arguments) {
    return tool::test::runShv(arguments, kLimits);
}

// Used for failure messages only. A blank goes before each word once the line has text, so
// {"report", "--list"} becomes "report --list" with no blank at either end.
std::string joined(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) {
        line += (line.empty() ? "" : " ") + word;
    }
    return line;
}

class ShvReportTest : public ::testing::Test {
protected:
    // The tests read the PDF with two outside tools, so both are looked for first. GTEST_SKIP
    // returns from SetUp and the test body is then not run, which leaves the paths below unset
    // without harm.
    void SetUp() override {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty() ||
            QStandardPaths::findExecutable("pdfinfo").isEmpty()) {
            GTEST_SKIP() << "poppler-utils is not installed (scripts/setup installs it)";
        }
        ASSERT_TRUE(folder.isValid());
        catalogue = folder.filePath("Books.shv").toStdString();
        pdf = folder.filePath("out.pdf").toStdString();
    }

    // A catalogue on disk: the header record and `count` books "Book 001".."Book N" written in
    // reverse, plus one marked deleted.
    void writeCatalogue(int count) {
        // MOV is the record buffer of REELVARIUM: add() is handed no record and stores what MOV
        // holds at that moment. That is why each book is assigned to MOV before its add().
        storage::StorageSession session(storage::os::realFileSystem());
        catalogue::BookRecord MOV;
        storage::DeclaredFile REELVARIUM;
        catalogue::declareReelvarium(REELVARIUM, MOV, catalogue);
        ASSERT_TRUE(catalogue::createCatalogueFile(session.files(), REELVARIUM, MOV,
                                                   catalogue::test::kHeaderStamp)
                        .ok());
        ASSERT_EQ(session.files().open(REELVARIUM, catalogue::kCatalogueOpenMode).error, 0);
        // Writing from the highest number down makes the file order the opposite of the title
        // order, so the listing passes only if it sorts. The three-digit padding keeps text order
        // equal to number order: "Book 009" comes before "Book 010".
        for (int i = count; i >= 1; --i) {
            char title[32];
            std::snprintf(title, sizeof title, "Book %03d", i);
            MOV = catalogue::test::book(title, "Writer " + std::to_string(i));
            ASSERT_EQ(session.files().add(REELVARIUM).error, 0);
        }
        // The last argument marks this book deleted. Its title sorts before "Book 001", so if it
        // were listed it would take the first line and shift every book after it.
        MOV = catalogue::test::book("Book 000 withdrawn", "Nobody", "", 1);
        ASSERT_EQ(session.files().add(REELVARIUM).error, 0);
        // The program under test runs as its own process and opens the file by path, so the
        // catalogue is closed before any test starts it.
        ASSERT_EQ(session.files().close(REELVARIUM).error, 0);
    }

    // Takes the count from the line of pdfinfo that starts with "Pages:", skipping those six
    // characters. Without such a line, for example when the PDF is missing, the answer is -1,
    // which no expected count equals.
    int pageCount() {
        const ToolRun info = runProgram("pdfinfo", {pdf}, kLimits);
        for (const QString& line : QString::fromStdString(info.output).split('\n')) {
            if (line.startsWith("Pages:")) {
                return line.mid(6).trimmed().toInt();
            }
        }
        return -1;
    }
    // The words of one page, in reading order, one line of text per entry.
    QStringList pageLines(int page) {
        // First and last page are the same number, so only one page is extracted, and "-" sends
        // the text to standard output. The number counts pages in the PDF, not the report's own
        // page numbers. With -layout the columns of a row stay on one line, and simplified() below
        // shrinks the gap between them to one blank.
        const ToolRun text = runProgram(
            "pdftotext",
            {"-layout", "-f", std::to_string(page), "-l", std::to_string(page), pdf, "-"}, kLimits);
        QStringList lines;
        for (const QString& line : QString::fromStdString(text.output).split('\n')) {
            const QString simplified = line.simplified();
            if (!simplified.isEmpty()) {
                lines.push_back(simplified);
            }
        }
        return lines;
    }

    // Each test gets a fresh directory, deleted with its files when the fixture is destroyed, so
    // no PDF carries over from one test to the next.
    QTemporaryDir folder;
    std::string catalogue;
    std::string pdf;
};

TEST_F(ShvReportTest, TheTitleListingIsWrittenAsAPdfWithItsTextsInOrder) {
    writeCatalogue(70);
    const ToolRun result = shv({"report", catalogue, "TITLELISTING", "--pdf", pdf});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_NE(result.output.find("3 pages"), std::string::npos) << result.output;
    // 33 lines of 240 thousandths fit the body of 8000: 33, 33 and 4 books.
    ASSERT_EQ(pageCount(), 3);
    // Counts on across the pages instead of restarting, so a book lost or repeated at a page break
    // makes every later line differ.
    int book = 1;
    for (int page = 1; page <= 3; ++page) {
        const QStringList lines = pageLines(page);
        // Two heading lines, at least one book and the page number make four. The check also
        // guards the indexing below.
        ASSERT_GE(lines.size(), 4) << page;
        EXPECT_EQ(lines[0], "Shelvarium - Title Listing") << page;
        EXPECT_EQ(lines[1], "Title Author") << page;
        EXPECT_EQ(lines.back(), "Page # " + QString::number(page)) << page;
        // Starts after the two heading lines and stops before the last line, the page number. Page
        // 3 has 7 lines, so i runs from 2 to 5 and covers its 4 books. Book 7 is expected as "Book
        // 007 Writer 7".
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
    // The name is given in lower case here and must still be found.
    ToolRun result = shv({"report", catalogue, "titlelisting", "--pages", "2-3", "--pdf", pdf});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    ASSERT_EQ(pageCount(), 2);
    // Page 1 of the PDF is page 2 of the report: leaving pages out does not renumber the rest.
    // Page 1 of the report holds 33 books, so the first book line here, after two headings, is
    // number 34.
    EXPECT_EQ(pageLines(1).back(), "Page # 2");
    EXPECT_EQ(pageLines(1)[2], "Book 034 Writer 34");
    EXPECT_EQ(pageLines(2).back(), "Page # 3");

    // An open end means up to the last page. The output path is the same as before, so a count of
    // 1 also shows that the two-page file was replaced.
    result = shv({"report", catalogue, "TITLELISTING", "--pages", "3-", "--pdf", pdf});
    ASSERT_EQ(result.exitCode, 0);
    ASSERT_EQ(pageCount(), 1);
    EXPECT_EQ(pageLines(1).back(), "Page # 3");

    // A range past the last page leaves nothing to write.
    QFile::remove(QString::fromStdString(pdf));
    // An empty selection is not an error: the exit status stays 0 and only a message tells of it.
    // The PDF of the previous run was removed above, so a file found afterwards could only come
    // from this run.
    result = shv({"report", catalogue, "TITLELISTING", "--pages", "9-12", "--pdf", pdf});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.errors.find("no page in the range"), std::string::npos) << result.errors;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf)));
}

TEST_F(ShvReportTest, MistakesAreRefusedWithTheUsageExitStatus) {
    writeCatalogue(3);
    // A command line and a piece of text its error output must contain.
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    // The page ranges cover a start below 1, an end before the start, and text that is no number.
    // The last case names a directory that does not exist.
    const std::vector<Case> cases = {
        {{"report", folder.filePath("Missing.shv").toStdString(), "TITLELISTING", "--pdf", pdf},
         "cannot open"},
        {{"report", catalogue, "NOSUCHREPORT", "--pdf", pdf}, "no report named"},
        {{"report", catalogue, "TITLELISTING"}, "--pdf"},
        {{"report", catalogue, "TITLELISTING", "--pages", "0-2", "--pdf", pdf}, "--pages"},
        {{"report", catalogue, "TITLELISTING", "--pages", "3-2", "--pdf", pdf}, "--pages"},
        {{"report", catalogue, "TITLELISTING", "--pages", "x", "--pdf", pdf}, "--pages"},
        {{"report", catalogue}, "report"},
        {{"report", catalogue, "TITLELISTING", "--pdf",
          folder.filePath("no/such/dir.pdf").toStdString()},
         "Cannot write"},
    };
    for (const Case& c : cases) {
        const ToolRun result = shv(c.arguments);
        EXPECT_EQ(result.exitCode, 2) << joined(c.arguments);
        EXPECT_NE(result.errors.find(c.message), std::string::npos)
            << joined(c.arguments) << ": " << result.errors;
    }
    // Checked once after all cases, since none of them may leave a PDF behind at this path.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf)));
}

TEST_F(ShvReportTest, ListNamesTheReports) {
    const ToolRun result = shv({"report", "--list"});
    ASSERT_EQ(result.exitCode, 0);
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // list begins with the name. The blank after it rules out a longer name with the same
    // beginning.
    EXPECT_EQ(result.output.rfind("TITLELISTING ", 0), 0u) << result.output;
}

} // namespace
} // namespace shv::reports
