#include "reports/labels/LabelSheets.h"

#include "RenderedPdf.h"
#include "catalogue/BookRecord.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace shv::reports {
namespace {

using catalogue::test::book;

catalogue::BookRecord shelved(const std::string& title, const std::string& author,
                              const std::string& location) {
    catalogue::BookRecord MOV = book(title, author);
    MOV.LOCATION = location;
    return MOV;
}

std::string numbered(int number) {
    char title[32];
    std::snprintf(title, sizeof title, "Book %03d", number);
    return title;
}

class LabelSheetsTest : public testing::RenderedPdfFixture {};

TEST_F(LabelSheetsTest, FourBooksOnAddressLabelsFillTheFirstRowAndOneCell) {
    writeCatalogue({shelved("Delta", "Dee", "Shelf D"), shelved("Alpha", "Ames", "Shelf A"),
                    book("Gone", "Nobody", "", 1), shelved("Charlie", "Cole", ""),
                    shelved("Bravo", "Birk", "Shelf B")});
    ASSERT_EQ(render(labelSheet("AVERY5160")), 1);
    const QStringList lines = pageLines(1);
    // Title order, three across, the fourth label alone in the second row; the book without a
    // location leaves its third line blank.
    EXPECT_EQ(lines, (QStringList{"Alpha Bravo Charlie", "Ames Birk Cole", "Shelf A Shelf B",
                                  "Delta", "Dee", "Shelf D"}));

    // The cells lie side by side at the cell width, the second row one cell height lower.
    const auto words = pageWords(1);
    auto find = [&words](const QString& text) {
        for (const auto& word : words) {
            if (word.text == text) {
                return word;
            }
        }
        ADD_FAILURE() << "no word " << text.toStdString();
        return testing::RenderedPdfFixture::Word{};
    };
    EXPECT_NEAR(find("Bravo").xMin - find("Alpha").xMin, 2802 * 0.072, 1.0);
    EXPECT_NEAR(find("Delta").yMin - find("Alpha").yMin, 1000 * 0.072, 1.0);
    EXPECT_NEAR(find("Alpha").xMin, (150 + 73) * 0.072, 1.5);
}

// Each sheet holds as many rows as fit above the bottom of the paper; one more book than a
// sheet holds goes to the top left cell of the next sheet, none is lost off the edge.
TEST_F(LabelSheetsTest, NoLabelIsLostBelowTheSheet) {
    struct Case {
        std::string_view sheet;
        int perSheet;
    };
    for (const Case& sheet :
         {Case{"AVERY5160", 30}, Case{"BUSINESSCARDS5371", 10}, Case{"DISKETTE5196", 9},
          Case{"FILEFOLDER5066", 30}, Case{"NOTECARD5315", 2}, Case{"RETURNADDRESS5167", 80}}) {
        SCOPED_TRACE(std::string(sheet.sheet));
        std::vector<catalogue::BookRecord> books;
        for (int number = sheet.perSheet + 1; number >= 1; --number) {
            books.push_back(book(numbered(number), "Writer"));
        }
        writeCatalogue(books);
        ASSERT_EQ(render(labelSheet(sheet.sheet)), 2);
        const auto first = pageWords(1);
        int titlesOnFirst = 0;
        double lowest = 0;
        for (const auto& word : first) {
            if (word.text == "Book") {
                ++titlesOnFirst;
                lowest = std::max(lowest, word.yMax);
            }
        }
        EXPECT_EQ(titlesOnFirst, sheet.perSheet);
        EXPECT_LT(lowest, 11 * 72.0); // every label lies on the paper
        const QStringList second = pageLines(2);
        ASSERT_FALSE(second.isEmpty());
        EXPECT_EQ(second.front(), QString::fromStdString(numbered(sheet.perSheet + 1)));
        EXPECT_TRUE(pageLines(1).join(' ').contains(QString::fromStdString(numbered(1))));
    }
}

TEST_F(LabelSheetsTest, TitlesAreCutToTheirPicturesWidths) {
    // Narrow letters, so that the picture and not the field's width does the cutting.
    const std::string longTitle = std::string(40, 'l') + std::string(20, 'i');
    writeCatalogue({book(longTitle, "Author")});
    for (const std::string_view sheet : labelSheetNames()) {
        SCOPED_TRACE(std::string(sheet));
        ASSERT_EQ(render(labelSheet(sheet)), 1);
        const QString expected =
            QString::fromStdString(longTitle.substr(0, sheet == "FILEFOLDER5066" ? 100 : 45));
        EXPECT_EQ(pageLines(1).front(), expected);
    }
}

TEST_F(LabelSheetsTest, FileFolderLabelsPutTheLocationAtTheRightEndOfItsLine) {
    writeCatalogue({shelved("Atlas", "Mercator", "Hall")});
    ASSERT_EQ(render(labelSheet("FILEFOLDER5066")), 1);
    for (const auto& word : pageWords(1)) {
        if (word.text == "Hall") {
            EXPECT_NEAR(word.xMax, (750 + 104 + 2750) * 0.072, 1.5);
        } else if (word.text == "Atlas" || word.text == "Mercator") {
            EXPECT_NEAR(word.xMin, (750 + 104) * 0.072, 1.5);
        }
    }
}

TEST_F(LabelSheetsTest, AnUnknownSheetHasNoProcedure) {
    EXPECT_TRUE(labelSheet("AVERY9999").name.isEmpty());
    EXPECT_EQ(labelSheetNames().size(), 6u);
}

} // namespace
} // namespace shv::reports
