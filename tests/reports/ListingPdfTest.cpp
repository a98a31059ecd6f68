// Every sorted listing rendered for a small catalogue and read back from its PDF with poppler's
// pdftotext: which books appear, in which order, under which heading and captions (the user's
// renamed ones), cut to their pictures, on which page.
#include "catalogue/Decimal.h"
#include "catalogue/Picture.h"
#include "reports/listings/SortedListings.h"
#include "tests/reports/labels/RenderedPdf.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace shv::reports {
namespace {

using catalogue::test::book;

// 8 + 30 + 22 = 60 characters. A cut at 45 keeps "Charlie ", the 30 l's and 7 of the i's, so a cut
// one place too late shows as one more i.
const std::string kLongTitle = "Charlie " + std::string(30, 'l') + std::string(22, 'i'); // 60
// 8 + 17 = 25 characters, longer than the 18 that the location listing is expected to print.
const std::string kLongLocation = "B-shelf " + std::string(17, 'l');                     // 25

// Name and date are separate so that a book can have one without the other. The listings by name
// are expected to show Foxtrot (names only) and leave out Golf (dates only); the listings by date
// do the reverse.
struct Loans {
    std::string givenTo, dateGiven, lentTo, dateLent;
};

catalogue::BookRecord filled(const std::string& title, const std::string& author,
                             const std::string& category, const std::string& location,
                             const std::string& printDate, const std::string& edition,
                             const std::string& isbn, const std::string& custom1,
                             const std::string& custom2, std::int64_t valueCents,
                             const Loans& loans, std::uint8_t deleted = 0) {
    catalogue::BookRecord MOV = book(title, author, category, deleted);
    MOV.LOCATION = location;
    MOV.PRINTDATE = printDate;
    MOV.EDITION = edition;
    MOV.ISBN = isbn;
    MOV.CUSTOM1 = custom1;
    MOV.CUSTOM2 = custom2;
    // The amount is given in units of the second decimal: 3000 becomes 30.00, and the purchase
    // price is a tenth of it, 3.00.
    EXPECT_TRUE(MOV.VALUE.set(catalogue::Decimal::fromUnits(valueCents, 2).value()).ok());
    EXPECT_TRUE(MOV.BUYPRICE.set(catalogue::Decimal::fromUnits(valueCents / 10, 2).value()).ok());
    MOV.GIVENTO = loans.givenTo;
    MOV.DATEGIVEN = loans.dateGiven;
    MOV.LENTTO = loans.lentTo;
    MOV.DATELENT = loans.dateLent;
    return MOV;
}

// Seven books in record order. Each sort field orders the three full books differently;
// Delta has only a title and an author; Echo is withdrawn; Foxtrot has loan and gift names
// without dates and Golf dates without names.
std::vector<catalogue::BookRecord> books() {
    // The three full books are written as Alpha, Charlie, Bravo, an order that no listing is
    // expected to print, so a listing that skipped its sorting would fail. Echo's author, edition,
    // ISBN and custom values would sort first, which makes it easy to see if a withdrawn book
    // slips in.
    return {
        filled("Alpha", "Zeta Writer", "Poetry", "C-shelf", "2001", "Third", "333", "c1", "z2",
               3000, {"Carl", "82003", "Cora", "82003"}),
        filled(kLongTitle, "Xavier", "Memoir", kLongLocation, "2000", "Second", "222", "b1", "x2",
               2000, {"Bert", "82002", "Bill", "82002"}),
        filled("Echo", "Anyone", "Novel", "D-shelf", "1990", "Any", "000", "a0", "a0", 9900,
               {"Ed", "82000", "Eve", "82000"}, 1),
        filled("Bravo", "Young", "Novel", "A-shelf", "1999", "First", "111", "a1", "y2", 1000,
               {"Anna", "82001", "Abe", "82001"}),
        book("Delta", "Walker"),
        filled("Foxtrot", "Violet", "", "", "", "", "", "", "", 0, {"Dora", "", "Dan", ""}),
        filled("Golf", "Umber", "", "", "", "", "", "", "", 0, {"", "82004", "", "82004"}),
    };
}

// The captions renamed: FIELDn reads "Capn".
FieldCaptions renamed() {
    FieldCaptions captions;
    // Counts from 1 because captions are indexed by their field number: slot 17 holds "Cap17", the
    // caption expected over the CUSTOM1 listing.
    for (std::size_t n = 1; n <= 18; ++n) {
        captions[n] = "Cap" + std::to_string(n);
    }
    return captions;
}

// One listing and what its page must show. The heading and each caption line are compared as whole
// lines, while the entries of present may be part of a line as long as they begin and end at a
// blank or at the line's edge.
struct Case {
    const char* listing;
    QString heading;
    QStringList captionLines;
    QStringList titles;  // first words of the titles, in the order printed
    QStringList present; // further lines or words that must be printed
};

const QStringList kAllTitles = {"Alpha", "Bravo", "Charlie", "Delta", "Foxtrot", "Golf"};
// The order of the shelves A, B, C, and equally of the print dates, editions, ISBNs, first custom
// values and amounts. Delta, Foxtrot and Golf have nothing in those fields, or zero, and are
// expected to be left out.
const QStringList kThreeFull = {"Bravo", "Charlie", "Alpha"};

std::vector<Case> cases() {
    // "B-shelf " and ten l's. A blank must follow it on the printed line, so a location cut later
    // than 18 characters does not match.
    const QString loc = QString::fromStdString(kLongLocation.substr(0, 18));
    // The headings place the dash differently, so each row spells its own out. By author the order
    // is Umber, Violet, Walker, Xavier, Young, Zeta, which gives Golf, Foxtrot, Delta, Charlie,
    // Bravo, Alpha. The value listing totals 10 + 20 + 30 = 60.00 and 1 + 2 + 3 = 6.00; counting
    // the withdrawn Echo would add 99.00 and 9.90.
    return {
        {"JUSTTITLEREPORT", "Shelvarium sorted by Cap1", {"Cap1 Cap3"}, kAllTitles, {}},
        {"JUSTAUTHORREPORT",
         "Shelvarium - sorted by Cap3",
         {"Cap3 Cap1"},
         {"Golf", "Foxtrot", "Delta", "Charlie", "Bravo", "Alpha"},
         {"Umber Golf", "Zeta Writer Alpha"}},
        {"JUSTCATEGORYREPORT",
         "Shelvarium sorted by - Cap2",
         {"Cap2", "Cap1 Cap3"},
         {"Charlie", "Bravo", "Alpha"},
         {"Memoir", "Novel", "Poetry"}},
        {"JUSTLOCATIONREPORT",
         "Shelvarium sorted by - Cap4",
         {"Cap4 Cap2", "Cap1 Cap3"},
         kThreeFull,
         {"A-shelf Novel", loc + " Memoir"}},
        {"JUSTPRINTDATEREPORT",
         "Shelvarium sorted by - Cap11",
         {"Cap11 Cap2", "Cap1 Cap3"},
         kThreeFull,
         {"1999 Novel"}},
        {"JUSTEDITIONREPORT",
         "Shelvarium sorted by - Cap5",
         {"Cap5 Cap2", "Cap1 Cap3"},
         kThreeFull,
         {"First Novel"}},
        {"JUSTISBNREPORT",
         "Shelvarium sorted by - Cap9",
         {"Cap9 Cap2", "Cap1 Cap3"},
         kThreeFull,
         {"111 Novel"}},
        {"JUSTCUSTOM1REPORT",
         "Shelvarium sorted by - Cap17",
         {"Cap17 Cap2", "Cap1 Cap3"},
         kThreeFull,
         {"a1 Novel"}},
        {"JUSTCUSTOM2REPORT",
         "Shelvarium sorted by - Cap18",
         {"Cap18 Cap2", "Cap1 Cap3"},
         {"Charlie", "Bravo", "Alpha"},
         {"x2 Memoir"}},
        {"JUSTVALUEREPORT",
         "Shelvarium sorted by - Cap8",
         {"Cap8 Cap14", "Cap1 Cap3"},
         kThreeFull,
         {"$10.00 $1.00", "$20.00 $2.00", "$30.00 $3.00", "Total Value of Collection: $60.00",
          "Total Purchase Price of Collection: $6.00"}},
        {"TITLEREPORT",
         "Shelvarium sorted by - Cap1",
         {"Cap1 Cap3 Cap8", "Cap2 Cap9 Cap11", "Cap4 Cap5 Cap15", "Cap13 Cap17 Cap16",
          "Cap10 Cap18 Cap14"},
         kAllTitles,
         {"Notes:", "Alpha Zeta Writer $30.00", "Poetry 333 2001"}},
        {"TITLEREVIEWREPORT",
         "Shelvarium sorted by - Cap1",
         {"Cap1 Cap3"},
         kAllTitles,
         {"Notes:", "Bravo Young"}},
        {"JUSTGIVENTOREPORT",
         "Shelvarium sorted by - Given To",
         {"Given To Date Given", "Cap1 Cap3"},
         {"Bravo", "Charlie", "Alpha", "Foxtrot"},
         {"Dora"}},
        {"JUSTDATEGIVENREPORT",
         "Shelvarium sorted by - Date Given",
         {"Date Given Given To", "Cap1 Cap3"},
         {"Bravo", "Charlie", "Alpha", "Golf"},
         {}},
        {"JUSTLENTTOREPORT",
         "Shelvarium sorted by - Lent To",
         {"Lent To Date Lent", "Cap1 Cap3"},
         {"Bravo", "Charlie", "Alpha", "Foxtrot"},
         {"Dan"}},
        {"JUSTLENTDATEREPORT",
         "Shelvarium sorted by - Date Lent",
         {"Date Lent Lent To", "Cap1 Cap3"},
         {"Bravo", "Charlie", "Alpha", "Golf"},
         {}},
        {"PRINTTITLELIST", "Shelvarium sorted by - Cap1", {"Cap1"}, kAllTitles, {}},
    };
}

class ListingPdfTest : public testing::RenderedPdfFixture {
protected:
    // The position of the first line that holds `word` as a word; -1 when none does.
    static int lineOf(const QStringList& lines, const QString& word) {
        // Blanks and line ends serve as the word borders because a regex \b does not match between
        // a blank and the "$" of an amount. The word is escaped since "$" and "." have a meaning
        // of their own in a pattern.
        const QRegularExpression pattern("(^| )" + QRegularExpression::escape(word) + "( |$)");
        for (int i = 0; i < lines.size(); ++i) {
            if (pattern.match(lines[i]).hasMatch()) {
                return i;
            }
        }
        return -1;
    }
};

TEST_F(ListingPdfTest, EachListingPrintsItsBooksInKeyOrderUnderTheRenamedCaptions) {
    writeCatalogue(books());
    const std::vector<Case> all = cases();
    // A listing added without a row in the table makes the counts differ and stops the test here.
    ASSERT_EQ(all.size(), sortedListingNames().size());
    const QString cutTitle = QString::fromStdString(kLongTitle.substr(0, 45));
    for (const Case& listing : all) {
        SCOPED_TRACE(listing.listing);
        // render() gives the number of pages. It has to be 1, since page 1 is the only one read
        // below.
        ASSERT_EQ(render(sortedListing(listing.listing, renamed())), 1);
        const QStringList lines = pageLines(1);
        EXPECT_EQ(lines.front(), listing.heading) << lines.join('\n').toStdString();
        for (const QString& captionLine : listing.captionLines) {
            EXPECT_TRUE(lines.contains(captionLine)) << captionLine.toStdString();
        }
        EXPECT_EQ(lines.back(), "Page # 1");
        // The books the listing selects, in its key order, and no others.
        QStringList printed;
        // Echo is among the titles looked for although no row expects it, so a withdrawn book that
        // is printed ends up in the list and fails the comparison.
        for (const QString& title :
             QStringList{"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf"}) {
            if (lineOf(lines, title) >= 0) {
                printed.push_back(title);
            }
        }
        QStringList ordered = printed;
        // Sorts the titles found by the line they first appear on, which turns their positions on
        // the page into the printed order.
        std::sort(ordered.begin(), ordered.end(), [&](const QString& a, const QString& b) {
            return lineOf(lines, a) < lineOf(lines, b);
        });
        EXPECT_EQ(ordered, listing.titles) << lines.join('\n').toStdString();
        // The long title is cut at 45 characters wherever it is printed.
        const QString text = lines.join('\n');
        if (listing.titles.contains("Charlie")) {
            // The cut title is followed by a blank when another column comes after it, or by the
            // line's end. One such place satisfies this check; the next one rules out a longer
            // title anywhere on the page.
            EXPECT_TRUE(text.contains(cutTitle + ' ') || text.contains(cutTitle + '\n'));
            EXPECT_FALSE(text.contains(QString::fromStdString(kLongTitle.substr(0, 46))));
        }
        for (const QString& wanted : listing.present) {
            EXPECT_NE(lineOf(lines, wanted), -1) << wanted.toStdString();
        }
    }
}

TEST_F(ListingPdfTest, ThePagesAreNumberedAndEachBookIsOnThePageItsPlaceGivesIt) {
    // The title list's blocks are 0.302 in high in a body of 8 in: 26 to a page.
    std::vector<catalogue::BookRecord> many;
    // Written from 60 down to 1, so record order is the reverse of title order. The two digits
    // matter: as text, "Book 9" would sort after "Book 10", but "Book 09" comes before it.
    for (int number = 60; number >= 1; --number) {
        char title[16];
        std::snprintf(title, sizeof title, "Book %02d", number);
        many.push_back(book(title, "Writer"));
    }
    writeCatalogue(many);
    // 8 / 0.302 is 26.4, so 26 whole blocks fit, and 60 books make pages of 26, 26 and 8.
    ASSERT_EQ(render(sortedListing("PRINTTITLELIST", defaultFieldCaptions())), 3);
    const struct {
        int page;
        const char* first;
        const char* last;
    } pages[] = {{1, "Book 01", "Book 26"}, {2, "Book 27", "Book 52"}, {3, "Book 53", "Book 60"}};
    for (const auto& expected : pages) {
        SCOPED_TRACE(expected.page);
        const QStringList lines = pageLines(expected.page);
        // Heading and caption on every page, then the page's books, then its number.
        ASSERT_GE(lines.size(), 4);
        EXPECT_EQ(lines[0], "Shelvarium sorted by - Title");
        EXPECT_EQ(lines[1], "Title");
        EXPECT_EQ(lines[2], expected.first);
        // The page number is the last line, so the last book is the one before it. The minimum of
        // four lines checked above keeps these indexes in range.
        EXPECT_EQ(lines[lines.size() - 2], expected.last);
        EXPECT_EQ(lines.back(), "Page # " + QString::number(expected.page));
    }
}

TEST_F(ListingPdfTest, NotesMakeTheBlockAsTallAsTheTextAndABlockThatDoesNotFitStartsAPage) {
    auto notes = [](const std::string& who) {
        std::string text;
        for (int line = 1; line <= 30; ++line) {
            text += who + " note " + std::to_string(line) + "\r\n";
        }
        return text;
    };
    auto first = book("Aaron", "A");
    first.CONTENTS = notes("Aaron");
    auto second = book("Alpha", "B");
    second.CONTENTS = notes("Alpha");
    // Aaron is written last and must still be printed first.
    writeCatalogue({second, book("Beta", "C"), first});
    ASSERT_EQ(render(sortedListing("TITLEREVIEWREPORT", defaultFieldCaptions())), 2);
    const QStringList one = pageLines(1);
    const QStringList two = pageLines(2);
    // Page 1: heading, captions, Aaron's block with every line of its notes, the number.
    ASSERT_EQ(one.size(), 2 + 2 + 30 + 1);
    EXPECT_EQ(one.mid(2, 3), (QStringList{"Aaron A", "Notes:", "Aaron note 1"}));
    EXPECT_EQ(one[33], "Aaron note 30");
    EXPECT_EQ(one.back(), "Page # 1");
    // Page 2: Alpha's block whole, then Beta's with empty notes.
    EXPECT_EQ(two.mid(2, 3), (QStringList{"Alpha B", "Notes:", "Alpha note 1"}));
    EXPECT_EQ(two[33], "Alpha note 30");
    // A book without notes still prints its "Notes:" line.
    EXPECT_EQ(two.mid(34, 2), (QStringList{"Beta C", "Notes:"}));
    EXPECT_EQ(two.back(), "Page # 2");
}

} // namespace
} // namespace shv::reports
