/*
 * Checks which books the sorted listings take, in what order, and what text they draw for them. A
 * test writes its books to a catalogue, then render() runs a listing over it through ReportRun,
 * with the window steps replaced, and collects the drawn pages during the preview step. The
 * helpers flatten those pages into a list of texts that is compared by content and drawing order.
 * The catalogue must be written before render(), which may then be called several times over the
 * same books, since it declares the file anew and clears the global usage count.
 */
#include "reports/listings/SortedListings.h"

#include "RecordedPage.h"
#include "catalogue/Picture.h"
#include "platform/RecordingMessagePresenter.h"
#include "reports/ReportGlobals.h"
#include "reports/run/ReportRun.h"
#include "tests/catalogue/CatalogueFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace shv::reports {
namespace {

using catalogue::test::book;

// Works on its own copy of the record and returns it, so calls can be nested around book().
// Amounts are in cents: 1250 with two decimals is 12.50. The checks are EXPECT because ASSERT
// cannot be used in a function that returns a value.
catalogue::BookRecord withValue(catalogue::BookRecord MOV, std::int64_t valueCents,
                                std::int64_t priceCents) {
    EXPECT_TRUE(MOV.VALUE.set(catalogue::Decimal::fromUnits(valueCents, 2).value()).ok());
    EXPECT_TRUE(MOV.BUYPRICE.set(catalogue::Decimal::fromUnits(priceCents, 2).value()).ok());
    return MOV;
}

// Renders a listing over a small catalogue through the report run and reads its pages back.
class SortedListingsTest : public catalogue::test::CatalogueFixture {
protected:
    std::vector<testing::RecordedPage>
    render(std::string_view name, const FieldCaptions& captions = defaultFieldCaptions()) {
        declare();
        const ReportProcedure listing = sortedListing(name, captions);
        // sortedListing() answers an unknown name with a procedure whose name is empty, so a
        // mistyped name is reported here.
        EXPECT_FALSE(listing.name.isEmpty()) << name;
        std::vector<testing::RecordedPage> pages;
        ReportRunSteps steps;
        steps.timerInterval = 0;
        steps.askPageRange = [](QWidget*) { return PageRangeChoice{}; };
        // The pages have to be read inside this step, because the run deletes its page files
        // before it returns. Queue positions count from 1.
        steps.preview = [&pages](PrintPreviewQueue& queue, QWidget*) {
            for (std::size_t position = 1; position <= queue.records(); ++position) {
                pages.push_back(testing::recordPage(queue.peek(position)->PRINTPREVIEWIMAGE));
            }
            // Closing the preview without printing means the print step is not needed, which is
            // why it is left unset.
            return kResponseCancelled;
        };
        // No listing rendered here is expected to warn, so a warning fails the test and shows its
        // number.
        steps.warn = [](int number, const QString&, QWidget*) {
            ADD_FAILURE() << "warning " << number;
        };
        ReportRun run({files(), REELVARIUM, MOV, nullptr}, listing, steps);
        run.run();
        // The qualified name is needed because the fixture has a REELVARIUM of its own, the
        // declared table. This one is the global usage count, which outlives the test and is set
        // back so that the next run starts from zero.
        shv::reports::REELVARIUM.USED = 0;
        return pages;
    }

    // Every text of the pages in drawing order, without surrounding blanks.
    static std::vector<std::string> texts(const std::vector<testing::RecordedPage>& pages) {
        // Page boundaries are lost here; a test that cares about them uses the pages themselves.
        std::vector<std::string> all;
        for (const auto& page : pages) {
            for (const auto& drawn : page.texts) {
                all.push_back(drawn.text.trimmed().toStdString());
            }
        }
        return all;
    }
    // Compares whole texts, not parts: "1" is not found in "1999", and a shortened title does not
    // match the full one.
    static bool has(const std::vector<std::string>& all, const std::string& text) {
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    // The texts among `wanted` in the order they were drawn.
    static std::vector<std::string> inOrder(const std::vector<std::string>& all,
                                            const std::vector<std::string>& wanted) {
        // Repeats are kept and texts that were not drawn are simply absent. One comparison of the
        // result therefore checks order, omissions and duplicates together, provided that the
        // unwanted titles are named in `wanted` too.
        std::vector<std::string> found;
        for (const std::string& text : all) {
            if (std::find(wanted.begin(), wanted.end(), text) != wanted.end()) {
                found.push_back(text);
            }
        }
        return found;
    }

    platform::RecordingMessagePresenter boxes;
};

TEST_F(SortedListingsTest, CategoryListingLeavesOutBlankCategoriesAndShowsRenamedCaptions) {
    // Emma is written after Ulysses in the same category, so the expected order also shows sorting
    // by title within a category. Gone is marked deleted and Unsorted has no category.
    writeCatalogue({book("Ulysses", "Joyce", "Novel"), book("Odes", "Keats", "Poetry"),
                    book("Unsorted", "Nobody", ""), book("Emma", "Austen", "Novel"),
                    book("Gone", "Nobody", "Novel", 1)});
    FieldCaptions captions = defaultFieldCaptions();
    // Entry 2 is the caption of the category column, so "Genre" must replace "Category" wherever
    // it is drawn.
    captions[2] = "Genre";
    const auto pages = render("JUSTCATEGORYREPORT", captions);
    ASSERT_EQ(pages.size(), 1u);
    const auto all = texts(pages);
    EXPECT_EQ(inOrder(all, {"Emma", "Ulysses", "Odes", "Unsorted", "Gone"}),
              (std::vector<std::string>{"Emma", "Ulysses", "Odes"}));
    EXPECT_TRUE(has(all, "Genre"));
    EXPECT_FALSE(has(all, "Category"));
    EXPECT_TRUE(has(all, "Shelvarium sorted by -"));
    EXPECT_TRUE(has(all, "Page #"));

    // The title listing has every live book, the blank-category one too.
    const auto titles = texts(render("JUSTTITLEREPORT"));
    EXPECT_EQ(inOrder(titles, {"Emma", "Odes", "Ulysses", "Unsorted", "Gone"}),
              (std::vector<std::string>{"Emma", "Odes", "Ulysses", "Unsorted"}));
}

TEST_F(SortedListingsTest, ValueListingTotalsTheValuesItPrints) {
    writeCatalogue({withValue(book("Atlas", "A"), 1250, 1000),
                    withValue(book("Bible", "B"), 0, 500), // no value: not listed
                    withValue(book("Codex", "C"), 100075, 0),
                    withValue(book("Diary", "D"), 199, 2599)});
    const auto all = texts(render("JUSTVALUEREPORT"));
    // The lowest value comes first: 1.99, 12.50, 1,000.75. The file order is different, so the
    // listing has to sort.
    EXPECT_EQ(inOrder(all, {"Atlas", "Bible", "Codex", "Diary"}),
              (std::vector<std::string>{"Diary", "Atlas", "Codex"}));
    EXPECT_TRUE(has(all, "$12.50"));
    EXPECT_TRUE(has(all, "$1,000.75"));
    EXPECT_TRUE(has(all, "$1.99"));
    EXPECT_TRUE(has(all, "Total Value of Collection:"));
    EXPECT_TRUE(has(all, "$1,015.24")); // 12.50 + 1,000.75 + 1.99
    // Bible costs 5.00 but has no value. If unlisted books were added in, this total would be
    // 40.99.
    EXPECT_TRUE(has(all, "$35.99"));    // 10.00 + 0 + 25.99: the listed books only
}

TEST_F(SortedListingsTest, TitlesAreCutAt45Characters) {
    // Narrow letters, so that the picture and not the field's width does the cutting.
    const std::string longTitle = std::string(40, 'l') + std::string(20, 'i');
    // The title has 60 characters, so a cut at 45 leaves the 40 l's and the first five i's. The
    // book has no category, which matters for the last listing below.
    writeCatalogue({book(longTitle, "Author")});
    for (const std::string_view listing : {"JUSTTITLEREPORT", "PRINTTITLELIST", "TITLEREPORT",
                                           "JUSTAUTHORREPORT", "JUSTCATEGORYREPORT"}) {
        const auto all = texts(render(listing));
        if (listing == "JUSTCATEGORYREPORT") { // no category: not listed at all
            EXPECT_FALSE(has(all, longTitle.substr(0, 45))) << listing;
            continue;
        }
        // has() compares whole texts, so the two checks together show that the title is drawn with
        // exactly 45 characters.
        EXPECT_FALSE(has(all, longTitle)) << listing;
        EXPECT_TRUE(has(all, longTitle.substr(0, 45))) << listing;
    }
}

// Each book fills in just one of the two fields, so a listing that selected by the wrong field
// would show the wrong book.
TEST_F(SortedListingsTest, LoanAndGiftListingsTakeTheBooksWhoseSortFieldIsFilledIn) {
    auto given = book("Named only", "A");
    given.GIVENTO = "Clara";
    auto dated = book("Dated only", "B");
    dated.DATEGIVEN = "82000";
    writeCatalogue({given, dated});
    const auto byName = texts(render("JUSTGIVENTOREPORT"));
    EXPECT_TRUE(has(byName, "Named only"));
    EXPECT_FALSE(has(byName, "Dated only"));
    EXPECT_TRUE(has(byName, "Given To"));
    const auto byDate = texts(render("JUSTDATEGIVENREPORT"));
    EXPECT_TRUE(has(byDate, "Dated only"));
    EXPECT_FALSE(has(byDate, "Named only"));
    // The text date holds a day number, shown through the picture d1.
    EXPECT_TRUE(has(byDate, catalogue::formatDate(catalogue::DatePicture{}, 82000)));
}

TEST_F(SortedListingsTest, LongNotesMakeTheBlockTallAndTheNextBookStartsAPage) {
    std::string notes;
    for (int i = 0; i < 30; ++i) {
        notes += "A line of notes about the book.\r\n";
    }
    // Each block grows to about half the body: the second no longer fits below the first.
    auto first = book("Aaron", "A");
    // Every line of the notes ends in a line break, so the 30 lines are drawn as 30 separate texts
    // that can be counted below.
    first.CONTENTS = notes;
    auto second = book("Alpha", "B");
    second.CONTENTS = notes;
    writeCatalogue({first, second, book("Beta", "C")});
    const auto pages = render("TITLEREVIEWREPORT");
    // Beta has no notes, so its short block still fits under Alpha on the second page.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(pages[0].find("Aaron"));
    EXPECT_FALSE(pages[0].find("Alpha"));
    EXPECT_TRUE(pages[1].find("Alpha"));
    EXPECT_TRUE(pages[1].find("Beta"));
    int lines = 0;
    // All 30 lines are counted on the first page alone, which shows that a tall block is kept
    // together and not continued on the next page.
    for (const auto& drawn : pages[0].texts) {
        lines += drawn.text.startsWith("A line of notes") ? 1 : 0;
    }
    EXPECT_EQ(lines, 30); // the whole text, one line each
}

TEST_F(SortedListingsTest, EveryListingRendersItsHeadingAndItsBooks) {
    // Listings leave out books whose sort field is blank, so this one book has every such field
    // filled in and should turn up in all of them.
    auto full = book("Complete", "Writer", "Novel");
    full.LOCATION = "Shelf";
    full.PRINTDATE = "1999";
    full.EDITION = "First";
    full.ISBN = "978";
    full.CUSTOM1 = "One";
    full.CUSTOM2 = "Two";
    full.GIVENTO = "Ann";
    full.DATEGIVEN = "82000";
    full.LENTTO = "Bob";
    full.DATELENT = "82001";
    // The value must be above zero, or the value listing would leave the book out.
    writeCatalogue({withValue(full, 500, 400)});
    // The names come from the program's own list, so a listing added there is tested here as well.
    // If it sorts by a new field, the book above needs that field too.
    for (const std::string_view listing : sortedListingNames()) {
        const auto all = texts(render(listing));
        EXPECT_TRUE(has(all, "Complete")) << listing;
        // Only the start of the heading is compared, so the wording after it may differ between
        // listings.
        EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const std::string& t) {
            return t.starts_with("Shelvarium");
        })) << listing;
        EXPECT_TRUE(has(all, "1")) << listing; // the page number
    }
    EXPECT_TRUE(sortedListing("NOSUCHREPORT", defaultFieldCaptions()).name.isEmpty());
}

} // namespace
} // namespace shv::reports
