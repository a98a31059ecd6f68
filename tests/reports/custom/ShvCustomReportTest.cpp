// shv report with the label sheets and the custom report's choices, rendered by the program
// into a PDF and read back with poppler's pdftotext.
#include "catalogue/BookRecord.h"
#include "catalogue/CatalogueFile.h"
#include "storage/driver/StorageSession.h"
#include "storage/os/OsFile.h"
#include "tests/catalogue/CatalogueFixture.h"
#include "tests/tools/ToolProcess.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace shv::reports {
namespace {

using tool::test::runShv;
using tool::test::ToolRun;

// A run that hangs fails the test instead of stopping the suite.
const tool::test::RunLimits kLimits{std::chrono::seconds{60}, std::nullopt};

// Gives each test its own temporary folder with a catalogue of four books, then runs the program
// on it as a separate process. The tests see only exit codes, output and the text of the PDF.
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
        // Ties the table to this record, so each add below writes whatever the record holds at
        // that moment.
        catalogue::declareReelvarium(REELVARIUM, MOV, catalogue);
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
        // Closed before a test starts the program, which opens the same file from another process.
        ASSERT_EQ(session.files().close(REELVARIUM).error, 0);
    }
    // Reads the PDF back as text lines. The layout option keeps texts that stand side by side on
    // one line; runs of blanks are then reduced to one and empty lines dropped, so spacing does
    // not affect the comparison.
    QStringList pdfLines() {
        QStringList lines;
        const ToolRun text = tool::test::runProgram("pdftotext", {"-layout", pdf, "-"}, kLimits);
        for (const QString& line : QString::fromStdString(text.output).split('\n')) {
            if (const QString simplified = line.simplified(); !simplified.isEmpty()) {
                lines.push_back(simplified);
            }
        }
        return lines;
    }

    // Must stay ahead of the two paths, which are initialised from it in declaration order.
    QTemporaryDir folder;
    std::string catalogue = folder.filePath("Books.shv").toStdString();
    std::string pdf = folder.filePath("out.pdf").toStdString();
};

TEST_F(ShvCustomReportTest, TheCustomReportTakesItsChoicesFromTheCommandLine) {
    const ToolRun run =
        runShv({"report", catalogue, "CUSTOMREPORT2", "--sort", "Author", "--from", "b", "--to",
                "c", "--fields", "author,Title", "--notes", "--pdf", pdf},
               kLimits);
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    // Capitalised, BACH and BYRON lie between "B" and "C", while ABEL is below and CARTER above.
    // The title prints before the author although the command names them the other way round.
    EXPECT_EQ(pdfLines(), (QStringList{"Shelvarium - Custom Report", "Title Fugues", "Author bach",
                                       "Notes:", "Notes on Fugues", "Title Poems", "Author Byron",
                                       "Notes:", "Notes on Poems", "Page # 1"}));

    const ToolRun refused = runShv(
        {"report", catalogue, "CUSTOMREPORT2", "--fields", "title,colour", "--pdf", pdf}, kLimits);
    // One unknown name refuses the whole command, even beside a valid one. Output and errors are
    // searched together, so the message may appear in either.
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_NE((refused.output + refused.errors).find("no field named 'colour'"), std::string::npos)
        << refused.output << refused.errors;
}

TEST_F(ShvCustomReportTest, LabelSheetsAreListedAndRendered) {
    const ToolRun list = runShv({"report", "--list"}, kLimits);
    for (const char* name : {"AVERY5160", "BUSINESSCARDS5371", "DISKETTE5196", "FILEFOLDER5066",
                             "NOTECARD5315", "RETURNADDRESS5167", "CUSTOMREPORT2"}) {
        EXPECT_NE((list.output + list.errors).find(name), std::string::npos) << name;
    }
    // The report is named in small letters here, though the list shows it in capitals.
    const ToolRun run = runShv({"report", catalogue, "avery5160", "--pdf", pdf}, kLimits);
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    // Labels run across the sheet in title order, three to a row: the row's titles form one line
    // and its authors the next, and Zulu starts the second row.
    EXPECT_EQ(pdfLines(), (QStringList{"Fugues Odes Poems", "bach Abel Byron", "Zulu", "Carter"}));
}

} // namespace
} // namespace shv::reports
