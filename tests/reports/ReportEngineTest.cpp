/*
 * Runs the report engine on small layouts built in code and checks the pages it stores. A test
 * fills MOV, the record bound to the scope, and calls renderBand() for each book; finish()
 * completes the run, after which the pages are in the queue and their files can be replayed with
 * recordPage(). The files last only until the engine is closed, so they are read before that.
 * Covered are page breaks, growing text, page ranges, label rows, totals, cleanup and PDF output.
 */
#include "reports/engine/ReportEngine.h"

#include "RecordedPage.h"
#include "catalogue/BookRecord.h"
#include "catalogue/BookTable.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace shv::reports {
namespace {

using testing::RecordedPage;
using testing::recordPage;

// The place is relative to the band that holds the item. Without a picture the field has no format
// of its own.
ReportItem field(std::string label, QRect place, std::string picture = {}) {
    ReportItem item;
    item.kind = ReportItem::Kind::Field;
    item.field = std::move(label);
    item.place = place;
    item.picture = std::move(picture);
    return item;
}

ReportItem text(QString words, QRect place) {
    ReportItem item;
    item.kind = ReportItem::Kind::Text;
    item.text = std::move(words);
    item.place = place;
    return item;
}

// A small page: a body of 1000 high at (1000, 2000), a heading, and "Page #" with the page
// number in the footer.
ReportLayout smallLayout(int detailHeight) {
    // Header and footer have fixed places on the page, while a detail band is placed by the engine
    // inside the body. With bands 300 high, three fill 900 of the 1000 units, and the 100 left
    // over are too few for a fourth.
    ReportLayout layout;
    layout.body = QRect(1000, 2000, 6000, 1000);
    ReportBand header;
    header.name = "header";
    header.place = QRect(1000, 600, 6000, 400);
    header.items.push_back(text("Heading", QRect(100, 100, 3000, 200)));
    layout.header = header;
    ReportBand footer;
    footer.name = "footer";
    footer.place = QRect(1000, 10005, 6000, 167);
    // Has no width or height, yet the words are expected to be printed.
    footer.items.push_back(text("Page #", QRect(5177, 21, 0, 0)));
    ReportItem number;
    number.kind = ReportItem::Kind::PageNumber;
    // The right edge lies at 1000 + 5552 + 375 = 6927 on the page, the limit the number's position
    // is checked against.
    number.place = QRect(5552, 10, 375, 208);
    number.alignment = Qt::AlignRight;
    footer.items.push_back(number);
    layout.footer = footer;
    ReportBand detail;
    detail.name = "detail";
    detail.place = QRect(0, 0, 6000, detailHeight);
    // On the first band of a page this is 1000 + 52 = 1052 across and 2000 + 31 = 2031 down.
    detail.items.push_back(field("MOV:TITLE", QRect(52, 31, 3000, 150), "s45"));
    layout.details.push_back(detail);
    return layout;
}

// The engine is declared last and so destroyed first, while the queue, scope and record it was
// given still exist.
struct EngineFixture : ::testing::Test {
    catalogue::BookRecord MOV;
    BindingScope scope;
    PrintPreviewQueue pages;
    ReportEngine engine;

    // The scope is bound to the record's bytes once; assigning to MOV afterwards is enough for the
    // next renderBand() to print the new values.
    EngineFixture() { scope.bindRecord(catalogue::kReelvarium, catalogue::recordBytes(MOV)); }

    void renderTitles(int count, const QString& band = "detail") {
        for (int i = 1; i <= count; ++i) {
            MOV.TITLE = "Book " + std::to_string(i);
            // A failing ASSERT leaves only this helper, not the test that called it; the checks on
            // the pages that follow then fail as well.
            ASSERT_TRUE(engine.renderBand(band)) << engine.errorText().toStdString();
        }
    }
    RecordedPage page(std::size_t position) {
        // Positions in the queue count from 1, and the caller must stay within records() because
        // the result of peek() is used directly.
        return recordPage(pages.peek(position)->PRINTPREVIEWIMAGE);
    }
    // The titles ("Book N") a stored page shows, in drawing order.
    std::vector<std::string> titlesOn(std::size_t position) {
        std::vector<std::string> titles;
        for (const QString& shown : page(position).textList()) {
            // The prefix keeps the heading, the page number and the notes out of the list.
            if (shown.startsWith("Book ")) {
                titles.push_back(shown.toStdString());
            }
        }
        return titles;
    }
};

TEST_F(EngineFixture, BandsStackInTheBodyAndANewPageBeginsWhenTheNextDoesNotFit) {
    const ReportLayout layout = smallLayout(300);
    ASSERT_TRUE(engine.open(layout, scope));
    engine.setPageQueue(&pages);
    renderTitles(7);
    // The third page holds Book 7 alone and is not full; it must be in the queue once the run is
    // finished.
    ASSERT_TRUE(engine.finish());
    ASSERT_EQ(pages.records(), 3u);
    EXPECT_EQ(titlesOn(1), (std::vector<std::string>{"Book 1", "Book 2", "Book 3"}));
    EXPECT_EQ(titlesOn(2), (std::vector<std::string>{"Book 4", "Book 5", "Book 6"}));
    EXPECT_EQ(titlesOn(3), (std::vector<std::string>{"Book 7"}));

    const RecordedPage first = page(1);
    // Each band lies 300 below the one before it, from the body's top.
    const auto* book1 = first.find("Book 1");
    const auto* book2 = first.find("Book 2");
    ASSERT_TRUE(book1 && book2);
    EXPECT_NEAR(book1->at.x(), 1052, 1);
    // The recorded point is the start of the baseline, so it lies below the item's top at 2031 but
    // within its height of 150.
    EXPECT_GT(book1->at.y(), 2031);
    EXPECT_LT(book1->at.y(), 2031 + 150);
    EXPECT_NEAR(book2->at.y() - book1->at.y(), 300, 1);
    // Header and footer on every page, with the page's number right-aligned at 5552 + 375.
    for (std::size_t position = 1; position <= 3; ++position) {
        const RecordedPage shown = page(position);
        ASSERT_TRUE(shown.find("Heading")) << position;
        ASSERT_TRUE(shown.find("Page #")) << position;
        const auto* number = shown.find(QString::number(position));
        ASSERT_TRUE(number) << position;
        // The left end of the digits is what gets recorded. How far it lies from the right edge
        // depends on the font, so a range is checked and not an exact place.
        EXPECT_GT(number->at.x(), 6552 - 200);
        EXPECT_LT(number->at.x(), 6927);
        EXPECT_GT(number->at.y(), 10005);
    }
}

TEST_F(EngineFixture, GrowingTextBlockMakesItsBandTallerAndATallBlockStartsAPage) {
    ReportLayout layout = smallLayout(100);
    ReportItem notes;
    notes.kind = ReportItem::Kind::TextBlock;
    notes.field = "MOV:CONTENTS";
    // Starts 80 down in a band of 100 and ends at the band's lower edge, so text taller than 20
    // has to push that edge down.
    notes.place = QRect(200, 80, 5000, 20);
    layout.details[0].items.push_back(notes);
    ASSERT_TRUE(engine.open(layout, scope));
    engine.setPageQueue(&pages);
    std::string notesText;
    for (int i = 0; i < 8; ++i) {
        // Eight times 45 characters are 360, too many for one line of a block 5 inches wide.
        notesText += "Words that wrap over the width of the block. ";
    }

    MOV.TITLE = "Book 1"; // no notes: the band keeps its height of 100
    ASSERT_TRUE(engine.renderBand("detail"));
    MOV.TITLE = "Book 2";
    MOV.CONTENTS = notesText; // a few lines: the band grows, and still fits below Book 1
    ASSERT_TRUE(engine.renderBand("detail"));
    // MOV still holds the notes of Book 2, so this band grows to the same height.
    MOV.TITLE = "Book 3"; // as tall again: more than the rest of the body, so a new page
    ASSERT_TRUE(engine.renderBand("detail"));
    MOV.CONTENTS = "";
    MOV.TITLE = "Book 4";
    ASSERT_TRUE(engine.renderBand("detail"));
    ASSERT_TRUE(engine.finish());

    ASSERT_EQ(pages.records(), 2u);
    EXPECT_EQ(titlesOn(1), (std::vector<std::string>{"Book 1", "Book 2"}));
    EXPECT_EQ(titlesOn(2), (std::vector<std::string>{"Book 3", "Book 4"}));
    const RecordedPage first = page(1);
    const auto* book1 = first.find("Book 1");
    const auto* book2 = first.find("Book 2");
    ASSERT_TRUE(book1 && book2);
    // An empty block neither shrinks the band nor adds to it: Book 2 starts exactly 100 further
    // down.
    EXPECT_NEAR(book2->at.y() - book1->at.y(), 100, 1);
    // The notes wrap into several lines below the title of Book 2.
    std::vector<qreal> noteLines;
    // Each wrapped line is recorded as a text of its own. The heights are collected in drawing
    // order, so front() is the first line found and back() the last.
    for (const auto& drawn : first.texts) {
        if (drawn.text.contains("Words") || drawn.text.contains("block")) {
            noteLines.push_back(drawn.at.y());
        }
    }
    ASSERT_GE(noteLines.size(), 2u);
    EXPECT_GT(noteLines.front(), book2->at.y());
    const qreal notesHeight = noteLines.back() - noteLines.front();
    // Book 4 follows the grown band of Book 3 on page 2, below its last line of notes.
    const RecordedPage second = page(2);
    const auto* book3 = second.find("Book 3");
    const auto* book4 = second.find("Book 4");
    ASSERT_TRUE(book3 && book4);
    EXPECT_NEAR(book3->at.y(), book1->at.y(), 1); // at the top of the body
    // The block begins 80 below the band's top, and notesHeight spans its first to its last
    // baseline. A band that had not grown would put Book 4 only 100 below Book 3, on top of the
    // notes.
    EXPECT_GT(book4->at.y() - book3->at.y(), 80 + notesHeight);
}

TEST_F(EngineFixture, ABlockTallerThanTheWholeBodyIsCutAtItsEnd) {
    ReportLayout layout = smallLayout(100);
    ReportItem notes;
    notes.kind = ReportItem::Kind::TextBlock;
    notes.field = "MOV:CONTENTS";
    notes.place = QRect(200, 80, 1000, 20);
    layout.details[0].items.push_back(notes);
    ASSERT_TRUE(engine.open(layout, scope));
    engine.setPageQueue(&pages);
    MOV.TITLE = "Book 1";
    ASSERT_TRUE(engine.renderBand("detail"));
    MOV.TITLE = "Book 2";
    // The blank at 100 and the line break at 900 leave a run of 799 x's between them with no place
    // to wrap, in a block only one inch wide.
    MOV.CONTENTS = std::string(2000, 'x').replace(100, 1, " ").replace(900, 1, "\n");
    for (int i = 0; i < 40; ++i) {
        // Each pass adds 6 characters, so 40 passes bring 2000 to 2240 and the cut at 4000 is not
        // reached. The 40 short lines make the block far taller than the body.
        MOV.CONTENTS = MOV.CONTENTS.text().substr(0, 4000) + "\r\nline";
    }
    ASSERT_TRUE(engine.renderBand("detail"));
    MOV.CONTENTS = "";
    MOV.TITLE = "Book 3";
    ASSERT_TRUE(engine.renderBand("detail"));
    ASSERT_TRUE(engine.finish());
    // Book 2 begins page 2 and fills it; Book 3 goes to page 3.
    ASSERT_EQ(pages.records(), 3u);
    EXPECT_EQ(titlesOn(1), (std::vector<std::string>{"Book 1"}));
    // Book 2 moves to a new page because it does not fit under Book 1. What is too long for that
    // page is dropped and not carried over, since page 3 shows only Book 3.
    EXPECT_EQ(titlesOn(2), (std::vector<std::string>{"Book 2"}));
    EXPECT_EQ(titlesOn(3), (std::vector<std::string>{"Book 3"}));
}

TEST_F(EngineFixture, OnlyThePagesOfTheRangeAreStored) {
    const ReportLayout layout = smallLayout(300);
    struct Case {
        int first;
        int last;
        std::vector<std::string> numbers;
    };
    // -1 leaves an end of the range open. A range may run past the last page, as 5..9 does, or lie
    // wholly behind it, as 6..9 does, which stores nothing. The numbers printed are those of the
    // full report and do not start again at 1.
    const std::vector<Case> cases = {
        {-1, -1, {"1", "2", "3", "4", "5"}},
        {2, 3, {"2", "3"}},
        {4, -1, {"4", "5"}},
        {5, 9, {"5"}},
        {6, 9, {}},
        {1, 1, {"1"}},
    };
    for (const Case& c : cases) {
        // The same engine and queue serve every case; the close() at the end of each pass must
        // leave both ready for the next open().
        ASSERT_TRUE(engine.open(layout, scope));
        engine.setPageQueue(&pages);
        engine.setPageRange(c.first, c.last);
        renderTitles(14); // 5 pages of 3, 3, 3, 3, 2
        ASSERT_TRUE(engine.finish());
        std::vector<std::string> numbers;
        for (std::size_t position = 1; position <= pages.records(); ++position) {
            const RecordedPage shown = page(position);
            for (const auto& drawn : shown.texts) {
                // Below 10005 there is only the footer, so a text there other than "Page #" is the
                // page's number.
                if (drawn.at.y() > 10005) {
                    if (drawn.text != "Page #") {
                        numbers.push_back(drawn.text.toStdString());
                    }
                }
            }
        }
        EXPECT_EQ(numbers, c.numbers) << c.first << ".." << c.last;
        if (!c.numbers.empty()) {
            // Position 1 is the first stored page, not page 1 of the report. For the range from 4
            // it must start with Book (4 - 1) * 3 + 1 = 10, which shows that skipped pages still
            // use up their books.
            EXPECT_EQ(titlesOn(1).front(),
                      "Book " + std::to_string((std::stoi(c.numbers.front()) - 1) * 3 + 1));
        }
        engine.close();
        EXPECT_EQ(pages.records(), 0u);
    }
}

TEST_F(EngineFixture, NarrowBandsFillRowsOfLabelCells) {
    ReportLayout layout;
    layout.body = QRect(150, 500, 8500, 11000);
    ReportBand cell;
    cell.name = "label";
    // Three cells take 3 * 2802 = 8406 of the body's 8500, so the fourth label has to begin a new
    // row.
    cell.place = QRect(0, 0, 2802, 1000);
    // Moves the content within each cell: the first title stands at 150 + 10 + 73 = 233.
    cell.contentOffset = QPoint(10, 10);
    cell.items.push_back(field("MOV:TITLE", QRect(73, 135, 2573, 198), "s45"));
    layout.details.push_back(cell);
    ASSERT_TRUE(engine.open(layout, scope));
    engine.setPageQueue(&pages);
    renderTitles(4, "label");
    ASSERT_TRUE(engine.finish());
    ASSERT_EQ(pages.records(), 1u);
    const RecordedPage shown = page(1);
    const auto* first = shown.find("Book 1");
    const auto* second = shown.find("Book 2");
    const auto* third = shown.find("Book 3");
    const auto* fourth = shown.find("Book 4");
    ASSERT_TRUE(first && second && third && fourth);
    EXPECT_NEAR(first->at.x(), 150 + 10 + 73, 1);
    EXPECT_NEAR(second->at.x() - first->at.x(), 2802, 1);
    EXPECT_NEAR(third->at.x() - first->at.x(), 2 * 2802, 1);
    EXPECT_NEAR(second->at.y(), first->at.y(), 1);
    // Book 4 is back in the first column, one cell height of 1000 further down.
    EXPECT_NEAR(fourth->at.x(), first->at.x(), 1);
    EXPECT_NEAR(fourth->at.y() - first->at.y(), 1000, 1);
}

TEST_F(EngineFixture, TotalsSumTheFieldOverTheBandsRenderedAndPicturesFormatIt) {
    ReportLayout layout = smallLayout(200);
    layout.details[0].items.push_back(field("MOV:VALUE", QRect(4000, 31, 1000, 150), "N$9.2B"));
    ReportBand totals;
    totals.name = "totals";
    // Three details of 200 and this band need 600 + 510 = 1110, more than the body's 1000. The
    // total therefore lands on a second page, and the texts of all pages are gathered before
    // searching.
    totals.place = QRect(0, 0, 6000, 510);
    ReportItem sum;
    sum.kind = ReportItem::Kind::Total;
    sum.field = "MOV:VALUE";
    // Names the band whose renderings are added up; the sum is taken over the "detail" bands and
    // printed when "totals" is rendered.
    sum.totalOf = "detail";
    sum.picture = "N$9.2B";
    sum.place = QRect(5021, 94, 615, 167);
    totals.items.push_back(sum);
    layout.details.push_back(totals);
    ASSERT_TRUE(engine.open(layout, scope));
    engine.setPageQueue(&pages);
    // 12.50 + 0.00 + 1000.75 = 1013.25, which also shows the thousands separator.
    const std::vector<std::int64_t> cents = {1250, 0, 100075};
    for (std::int64_t value : cents) {
        MOV.TITLE = "Book";
        ASSERT_TRUE(MOV.VALUE.set(catalogue::Decimal::fromUnits(value, 2).value()).ok());
        ASSERT_TRUE(engine.renderBand("detail"));
    }
    ASSERT_TRUE(engine.renderBand("totals"));
    ASSERT_TRUE(engine.finish());
    ASSERT_GE(pages.records(), 1u);
    std::vector<QString> all;
    for (std::size_t position = 1; position <= pages.records(); ++position) {
        for (const QString& shown : page(position).textList()) {
            // Trimmed so that blanks around a formatted number do not spoil the comparison with
            // the whole text.
            all.push_back(shown.trimmed());
        }
    }
    auto has = [&](const QString& wanted) {
        return std::find(all.begin(), all.end(), wanted) != all.end();
    };
    EXPECT_TRUE(has("$12.50"));
    EXPECT_TRUE(has("$1,000.75"));
    EXPECT_TRUE(has("$1,013.25")); // the total
    EXPECT_FALSE(has("$0.00"));    // B: blank when zero
}

TEST_F(EngineFixture, ClosingRemovesThePagesAndTheirFolder) {
    const ReportLayout layout = smallLayout(300);
    ASSERT_TRUE(engine.open(layout, scope));
    engine.setPageQueue(&pages);
    renderTitles(4);
    ASSERT_TRUE(engine.finish());
    const QString folder = engine.folder();
    ASSERT_EQ(pages.records(), 2u);
    // Path and folder are copied now, because closing empties the queue.
    const QString file = pages.peek(1)->PRINTPREVIEWIMAGE;
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(file.startsWith(folder));
    // An unknown band name is reported by the result, with the run still open.
    EXPECT_FALSE(engine.renderBand("no such band"));
    engine.close();
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(pages.records(), 0u);

    // The destructor does the same for a run that ends without closing.
    QString left;
    {
        // Lives in a block of its own so that its destructor runs before the last check.
        ReportEngine other;
        ASSERT_TRUE(other.open(layout, scope));
        // Renders nothing with a count of 0: the folder has to exist from open() on, before the
        // first band.
        renderTitles(0);
        left = other.folder();
        EXPECT_TRUE(QFileInfo::exists(left));
    }
    EXPECT_FALSE(QFileInfo::exists(left));
}

TEST_F(EngineFixture, PdfOfTheStoredPagesHasOnePagePerStoredPage) {
    const ReportLayout layout = smallLayout(300);
    ASSERT_TRUE(engine.open(layout, scope));
    engine.setPageQueue(&pages);
    renderTitles(7);
    ASSERT_TRUE(engine.finish());
    const QString pdf = engine.folder() + "/out.pdf";
    QString error;
    ASSERT_TRUE(writePdf(pages, pdf, &error)) << error.toStdString();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The character after "/Page" matters: without it the count would include "/Type /Pages", the
    // node that groups the pages in a PDF.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") +
                  bytes.count("/Type /Page "),
              3);
    // A target that cannot be created must give false instead of a silent success.
    EXPECT_FALSE(writePdf(pages, "/nonexistent-folder/x.pdf", &error));
}

} // namespace
} // namespace shv::reports
