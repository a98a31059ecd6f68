#include "reports/custom/CustomReport.h"

#include "catalogue/Decimal.h"
#include "tests/reports/labels/RenderedPdf.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace shv::reports {
namespace {

using catalogue::test::book;

catalogue::BookRecord valued(const std::string& title, const std::string& author,
                             std::int64_t valueCents) {
    catalogue::BookRecord MOV = book(title, author);
    EXPECT_TRUE(MOV.VALUE.set(catalogue::Decimal::fromUnits(valueCents, 2).value()).ok());
    return MOV;
}

class CustomReportTest : public testing::RenderedPdfFixture {
protected:
    int renderCustom() { return render(customReport(choices, captions)); }
    // The values of every page's lines that start with a caption, in reading order.
    QStringList allLines(int pages) const {
        QStringList lines;
        for (int page = 1; page <= pages; ++page) {
            lines += pageLines(page);
        }
        return lines;
    }

    CustomReportChoices choices;
    FieldCaptions captions = defaultFieldCaptions();
};

TEST_F(CustomReportTest, AuthorRangeBToCIsCaseInsensitiveAndEndsAtExactlyC) {
    writeCatalogue({book("Fugues", "bach"), book("Zulu", "Carter"), book("Essays", "C"),
                    book("Poems", "Byron"), book("Odes", "Abel"), book("Gone", "Bede", "", 1)});
    choices.CUSTOMKEY = "Author";
    choices.RANGELOW = "B";
    choices.RANGEHIGH = "C";
    choices.PRINTAUTHOR = 1;
    choices.PRINTTITLE = 1;
    captions[1] = "Book Title"; // a renamed caption is what prints
    ASSERT_EQ(renderCustom(), 1);
    // Author order; the title band comes before the author band; the filter does not test the
    // deleted mark, so the withdrawn Bede prints too.
    EXPECT_EQ(allLines(1),
              (QStringList{"Shelvarium - Custom Report", "Book Title Fugues", "Author bach",
                           "Book Title Gone", "Author Bede", "Book Title Poems", "Author Byron",
                           "Book Title Essays", "Author C", "Page # 1"}));
}

TEST_F(CustomReportTest, TheValueRangeIsComparedAsText) {
    writeCatalogue({valued("Three", "A", 300), valued("Hundred", "B", 10000),
                    valued("Forty", "C", 4000), valued("Ten", "D", 1000)});
    choices.CUSTOMKEY = "Value";
    choices.RANGELOW = "20";
    choices.RANGEHIGH = "50";
    choices.PRINTVALUE = 1;
    choices.PRINTTITLE = 1;
    ASSERT_EQ(renderCustom(), 1);
    const QString text = allLines(1).join('\n');
    EXPECT_TRUE(text.contains("Three")); // "3" lies between "20" and "50"
    EXPECT_TRUE(text.contains("Forty"));
    EXPECT_FALSE(text.contains("Hundred")); // "100" sorts before "20"
    EXPECT_FALSE(text.contains("Ten"));
    EXPECT_TRUE(text.contains("Value $40.00"));
    EXPECT_LT(text.indexOf("Three"), text.indexOf("Forty")); // value order
}

TEST_F(CustomReportTest, BlankRangesDefaultAndExcludeTitlesBeforeTheDigitZero) {
    writeCatalogue(
        {book("(Bracketed)", "A"), book("zebra", "B"), book("9 Lives", "C"), book("!Bang", "D")});
    choices.CUSTOMKEY = "Title";
    choices.PRINTTITLE = 1;
    ASSERT_EQ(renderCustom(), 1);
    EXPECT_EQ(choices.RANGELOW, "0");
    EXPECT_EQ(choices.RANGEHIGH, "zzzzzzzzzzzz");
    const QStringList lines = allLines(1);
    EXPECT_EQ(lines.mid(1, 2), (QStringList{"Title 9 Lives", "Title zebra"}));
    EXPECT_EQ(lines.size(), 4);
}

TEST_F(CustomReportTest, NotesMakeABlockAsTallAsTheTextAndMoveToANewPage) {
    auto lines = [](const std::string& what, int count) {
        std::string text;
        for (int line = 1; line <= count; ++line) {
            text += what + " line " + std::to_string(line) + ".\r\n";
        }
        return text;
    };
    // About half a page of notes on the first book, more than the rest of the page on the
    // second, so the second book's notes start the next page.
    catalogue::BookRecord first = book("Alpha", "A");
    first.CONTENTS = lines("Alpha", 30);
    catalogue::BookRecord second = book("Beta", "B");
    second.CONTENTS = lines("Beta", 40);
    writeCatalogue({second, book("Gamma", "C"), first});
    choices.CUSTOMKEY = "Title";
    choices.PRINTTITLE = 1;
    choices.PRINTBIGREVIEW = 1;
    ASSERT_EQ(renderCustom(), 2);
    const QStringList firstPage = pageLines(1);
    const QStringList secondPage = pageLines(2);
    // The first page: the heading, Alpha's title, "Notes:", its 30 lines, Beta's title, the
    // page number; every line of the block is there, one line of notes per text line.
    ASSERT_EQ(firstPage.size(), 35);
    EXPECT_EQ(firstPage.mid(1, 3), (QStringList{"Title Alpha", "Notes:", "Alpha line 1."}));
    EXPECT_EQ(firstPage[32], "Alpha line 30.");
    EXPECT_EQ(firstPage[33], "Title Beta");
    EXPECT_FALSE(firstPage.join('\n').contains("Beta line"));
    // Beta's block moved whole to the second page, Gamma below it.
    ASSERT_EQ(secondPage.size(), 45);
    EXPECT_EQ(secondPage.mid(1, 2), (QStringList{"Notes:", "Beta line 1."}));
    EXPECT_EQ(secondPage[41], "Beta line 40.");
    EXPECT_EQ(secondPage[42], "Title Gamma");
    EXPECT_EQ(secondPage[43], "Notes:"); // blank notes: the caption alone
}

TEST_F(CustomReportTest, NoFieldChosenPrintsOnlyTheSeparatorsAndAnUnknownKeyTakesFileOrder) {
    writeCatalogue({book("Zeta", "Z"), book("Alpha", "A")});
    choices.CUSTOMKEY = "Nothing like a field";
    ASSERT_EQ(renderCustom(), 1);
    EXPECT_EQ(allLines(1), (QStringList{"Shelvarium - Custom Report", "Page # 1"}));

    choices.PRINTTITLE = 1;
    ASSERT_EQ(renderCustom(), 1);
    EXPECT_EQ(allLines(1).mid(1, 2), (QStringList{"Title Zeta", "Title Alpha"}));
}

TEST_F(CustomReportTest, CaptionsAreCutToTheirPictureAndTheTitleTo45Characters) {
    const std::string longTitle = std::string(40, 'l') + std::string(20, 'i');
    catalogue::BookRecord dated = book(longTitle, "A");
    dated.COPYDATE = "1999";
    writeCatalogue({dated});
    captions[10] = "Date of first publication";
    choices.CUSTOMKEY = "Date of first p"; // the caption counts with 15 characters
    choices.PRINTTITLE = 1;
    choices.PRINTCOPYDATE = 1;
    ASSERT_EQ(renderCustom(), 1);
    EXPECT_EQ(allLines(1).mid(1, 2),
              (QStringList{"Title " + QString::fromStdString(longTitle.substr(0, 45)),
                           "Date of first p 1999"}));
}

TEST_F(CustomReportTest, TheRangeListsHoldEachValueOnceInAscendingOrder) {
    writeCatalogue({book("A", "x", "Poetry"), book("B", "y", "Novel"), book("C", "z", "Poetry"),
                    book("D", "w", "")});
    declare();
    ASSERT_EQ(files().open(REELVARIUM, catalogue::kCatalogueOpenMode).error, 0);
    bool failed = true;
    EXPECT_EQ(customRangeValues(files(), REELVARIUM, MOV, "Category", captions, &failed),
              (std::vector<std::string>{"Novel", "Poetry"}));
    EXPECT_FALSE(failed);
    EXPECT_TRUE(customRangeValues(files(), REELVARIUM, MOV, "Nothing", captions).empty());
    ASSERT_EQ(files().close(REELVARIUM).error, 0);
}

TEST(CustomKeyResolution, FirstEqualCaptionWinsIgnoringTrailingBlanksButNotCase) {
    FieldCaptions captions = defaultFieldCaptions();
    captions[4] = "Author"; // location renamed to the author's name: author comes first
    const auto author = resolveCustomKey("Author  ", captions);
    ASSERT_TRUE(author);
    EXPECT_EQ(author->label, "MOV:AUTHOR");
    EXPECT_EQ(author->key, "MOV:AUTHORKEYKEY");
    EXPECT_FALSE(resolveCustomKey("author", captions));
    const auto value = resolveCustomKey("Value", captions);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->filter, "UPPER(MOV:Value) >= UPPER(RangeLow) AND UPPER(MOV:Value) <= "
                             "UPPER(RangeHigh)");
    EXPECT_FALSE(resolveCustomKey("Buy Price", captions));
}

} // namespace
} // namespace shv::reports
