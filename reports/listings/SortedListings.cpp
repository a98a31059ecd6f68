/*
 * Builds the sorted book listings as data: sort key, filter, header, footer and detail bands, with
 * book values and field captions named by label and read when a band is rendered. sortedListing
 * picks a builder by name; listings that differ mainly in their fields and captions come from one
 * table through shortListing, the others have a builder each. A builder starts from a common page
 * frame, fills its header and appends a detail band. Last, sortedListing attaches the step that
 * binds the captions, which the FIELDn items need for their text.
 */
#include "reports/listings/SortedListings.h"

#include "catalogue/SettingsVariables.h"
#include "platform/Artwork.h"

#include <memory>

namespace shv::reports {

namespace {

const QColor kDarkRed(128, 0, 0);
const QColor kPaleYellow(255, 255, 128);

ReportItem text(QString words, QRect place, int pointSize, bool bold = false, bool italic = false) {
    ReportItem item;
    item.kind = ReportItem::Kind::Text;
    item.text = std::move(words);
    item.place = place;
    item.font.pointSize = pointSize;
    item.font.bold = bold;
    item.font.italic = italic;
    return item;
}

ReportItem field(std::string label, std::string picture, QRect place, int pointSize,
                 bool bold = false, bool italic = false) {
    ReportItem item;
    item.kind = ReportItem::Kind::Field;
    item.field = std::move(label);
    item.picture = std::move(picture);
    item.place = place;
    item.font.pointSize = pointSize;
    item.font.bold = bold;
    item.font.italic = italic;
    return item;
}

ReportItem rightAligned(ReportItem item) {
    item.alignment = Qt::AlignRight;
    return item;
}

ReportItem line(QRect place, int width) {
    ReportItem item;
    item.kind = ReportItem::Kind::Line;
    item.place = place;
    item.lineWidth = width;
    return item;
}

// Goes into the header ahead of the captions that sit on it, so that drawing the items in list
// order leaves the words on top of the fill.
ReportItem captionBox(QRect place) {
    ReportItem item;
    item.kind = ReportItem::Kind::Box;
    item.place = place;
    item.fill = kPaleYellow;
    item.lineWidth = 10;
    return item;
}

// The rectangle keeps the proportions of the 64 by 65 pixel image (646 / 656 is about 64 / 65), so
// change both sizes together or the emblem is distorted.
ReportItem emblem(QPoint at) {
    ReportItem item;
    item.kind = ReportItem::Kind::Picture;
    item.place = QRect(at, QSize(646, 656));
    // A small rendering: the page stores it once, and it prints at about 100 dots an inch.
    item.image = platform::artworkPixmap(u"book.bmp", QSize(64, 65), 1.0).toImage();
    return item;
}

// Italic is the reverse of bold, so the notes have exactly one of the two styles. The height
// passed in is a starting size, since a text block grows its band; both listings that use it place
// it lowest in the band, where it has nothing beneath to run into.
ReportItem notesBlock(QRect place, bool bold) {
    ReportItem item;
    item.kind = ReportItem::Kind::TextBlock;
    item.field = "MOV:CONTENTS";
    item.place = place;
    item.font.pointSize = 8;
    item.font.bold = bold;
    item.font.italic = !bold;
    return item;
}

// Item places are relative to the band: the number's box ends at 5552 + 375 = 5927, inside the
// width of 6000. Right alignment holds that edge still while a longer number extends to the left.
ReportBand footer(int y, int height) {
    ReportBand band;
    band.name = QStringLiteral("footer");
    band.place = QRect(1000, y, 6000, height);
    band.items.push_back(text(QStringLiteral("Page #"), QRect(5177, 21, 0, 0), 8));
    ReportItem number;
    number.kind = ReportItem::Kind::PageNumber;
    number.place = QRect(5552, 10, 375, 208);
    number.alignment = Qt::AlignRight;
    number.font.pointSize = 9;
    band.items.push_back(number);
    return band;
}

// The heading: its text and, when the listing names one, the caption that follows it.
void addHeading(ReportBand& header, const QString& words, QPoint at, const std::string& caption,
                QPoint captionAt, int pointSize = 16) {
    // A heading without a caption after it ("Shelvarium sorted by - Date Given") has the rest
    // of the header's width, so that its words are not cut off.
    const int width = caption.empty() ? header.place.width() - at.x() : 2615;
    // The header's place must be set before this runs, because the free width is taken from it:
    // 6000 - 1479 = 4521 for a heading without a caption.
    ReportItem heading = text(words, QRect(at, QSize(width, 271)), pointSize, true, true);
    heading.font.colour = kDarkRed;
    header.items.push_back(heading);
    if (!caption.empty()) {
        ReportItem named =
            field(caption, "s9", QRect(captionAt, QSize(1250, 323)), pointSize, true, true);
        named.font.colour = kDarkRed;
        header.items.push_back(named);
    }
}

// A caption in the box: a field's name (FIELDn) or a fixed text.
ReportItem caption(const std::string& fieldCaption, const QString& fixed, QPoint at,
                   int pointSize = 9, int width = 2600) {
    // The field name wins when both are given. FIELD10 is the one name shown through s15; the
    // others use s9.
    if (!fieldCaption.empty()) {
        return field(fieldCaption, fieldCaption == "FIELD10" ? "s15" : "s9",
                     QRect(at, QSize(width, 198)), pointSize, true);
    }
    return text(fixed, QRect(at, QSize(width, 198)), pointSize, true);
}

// One caption, either a field name or a fixed text.
struct Caption {
    std::string fieldName; // "FIELD2"; empty for a fixed text
    QString text;
};

// The members whose first line holds the sort field and a second field, title and author on
// the second line, under the shared page frame.
struct ShortMember {
    // shortListing tests this name to add the totals of JUSTVALUEREPORT, so renaming that entry
    // needs the same change there and in sortedListingNames.
    std::string_view name;
    std::string key;
    // Each filter asks for books that are not deleted and whose sort field is not empty, so no
    // entry lacks the value it is sorted by.
    std::string filter;
    QString heading;
    std::string headingField; // empty: the heading text alone
    std::string sortField;
    std::string sortPicture;
    std::string secondField; // empty: none
    std::string secondPicture;
    Caption firstCaption;
    Caption secondCaption;
};

// The first caption stands over the sort field and the heading names it too: by FIELDn where the
// caption can vary, in fixed words for the given and lent listings. Those four form pairs that
// swap the sort field and the second field: JUSTGIVENTOREPORT has MOV:GIVENTO first and
// MOV:DATEGIVEN second, JUSTDATEGIVENREPORT the reverse. Entries are initialised by position and
// many members are strings, so two values in the wrong order would still compile.
const std::vector<ShortMember>& shortMembers() {
    static const std::vector<ShortMember> members = {
        {"JUSTLOCATIONREPORT",
         "MOV:LOCATIONKEY",
         "MOV:Deleted = 0 AND MOV:LOCATION <> ''",
         "Shelvarium sorted by -",
         "FIELD4",
         "MOV:LOCATION",
         "s18",
         "MOV:CATEGORY",
         "s30",
         {"FIELD4", {}},
         {"FIELD2", {}}},
        {"JUSTPRINTDATEREPORT",
         "MOV:PRINTDATEKEY",
         "MOV:Deleted = 0 AND MOV:PRINTDATE <> ''",
         "Shelvarium sorted by -",
         "FIELD11",
         "MOV:PRINTDATE",
         "s20",
         "MOV:CATEGORY",
         "s30",
         {"FIELD11", {}},
         {"FIELD2", {}}},
        {"JUSTEDITIONREPORT",
         "MOV:EDITIONKEY",
         "MOV:Deleted = 0 AND MOV:EDITION <> ''",
         "Shelvarium sorted by -",
         "FIELD5",
         "MOV:EDITION",
         "s35",
         "MOV:CATEGORY",
         "s30",
         {"FIELD5", {}},
         {"FIELD2", {}}},
        {"JUSTISBNREPORT",
         "MOV:ISBNKEY",
         "MOV:Deleted = 0 AND MOV:ISBN <> ''",
         "Shelvarium sorted by -",
         "FIELD9",
         "MOV:ISBN",
         "s35",
         "MOV:CATEGORY",
         "s30",
         {"FIELD9", {}},
         {"FIELD2", {}}},
        {"JUSTCUSTOM1REPORT",
         "MOV:CUSTOM1KEY",
         "MOV:Deleted = 0 AND MOV:CUSTOM1 <> ''",
         "Shelvarium sorted by -",
         "FIELD17",
         "MOV:CUSTOM1",
         "s35",
         "MOV:CATEGORY",
         "s30",
         {"FIELD17", {}},
         {"FIELD2", {}}},
        {"JUSTCUSTOM2REPORT",
         "MOV:CUSTOM2KEY",
         "MOV:Deleted = 0 AND MOV:CUSTOM2 <> ''",
         "Shelvarium sorted by -",
         "FIELD18",
         "MOV:CUSTOM2",
         "s35",
         "MOV:CATEGORY",
         "s30",
         {"FIELD18", {}},
         {"FIELD2", {}}},
        {"JUSTVALUEREPORT",
         "MOV:VALUEKEY",
         "MOV:Deleted = 0 AND MOV:VALUE <> ''",
         "Shelvarium sorted by -",
         "FIELD8",
         "MOV:VALUE",
         "N$9.2B",
         "MOV:BUYPRICE",
         "N$9.2B",
         {"FIELD8", {}},
         {"FIELD14", {}}},
        {"JUSTGIVENTOREPORT",
         "MOV:GIVENTOKEY",
         "MOV:Deleted = 0 AND MOV:GIVENTO <> ''",
         "Shelvarium sorted by - Given To",
         {},
         "MOV:GIVENTO",
         "s35",
         "MOV:DATEGIVEN",
         "d1",
         {{}, "Given To"},
         {{}, "Date Given"}},
        {"JUSTDATEGIVENREPORT",
         "MOV:DATEGIVENKEY",
         "MOV:Deleted = 0 AND MOV:DATEGIVEN <> ''",
         "Shelvarium sorted by - Date Given",
         {},
         "MOV:DATEGIVEN",
         "d1",
         "MOV:GIVENTO",
         "s35",
         {{}, "Date Given"},
         {{}, "Given To"}},
        {"JUSTLENTTOREPORT",
         "MOV:LENTTOKEY",
         "MOV:Deleted = 0 AND MOV:LENTTO <> ''",
         "Shelvarium sorted by - Lent To",
         {},
         "MOV:LENTTO",
         "s35",
         "MOV:DATELENT",
         "d1",
         {{}, "Lent To"},
         {{}, "Date Lent"}},
        {"JUSTLENTDATEREPORT",
         "MOV:DATELENTKEY",
         "MOV:Deleted = 0 AND MOV:DATELENT <> ''",
         "Shelvarium sorted by - Date Lent",
         {},
         "MOV:DATELENT",
         "d1",
         "MOV:LENTTO",
         "s35",
         {{}, "Date Lent"},
         {{}, "Lent To"}},
    };
    return members;
}

// The page frame shared by the listings: body, header with the emblem and the caption box,
// footer with the page number.
ReportLayout frame(int headerHeight, int footerY = 10005, int footerHeight = 167) {
    // The body ends at 2000 + 8000 = 10000, so the default footer at 10005 starts just beneath it.
    // Header and footer share the body's x of 1000 and width of 6000, which lets the same item x
    // line up in the header and in a detail band, although one is placed on the page and the other
    // within the body.
    ReportLayout layout;
    layout.body = QRect(1000, 2000, 6000, 8000);
    ReportBand header;
    header.name = QStringLiteral("header");
    header.place = QRect(1000, 600, 6000, headerHeight);
    layout.header = header;
    layout.footer = footer(footerY, footerHeight);
    return layout;
}

// As wide as the body, so records stack one below another and are not set side by side like label
// cells. The rule near the top divides a record from the one above it; its height of 0 makes it
// horizontal, and 3 is its thickness.
ReportBand detailBand(int height) {
    ReportBand band;
    band.name = QStringLiteral("detail");
    band.place = QRect(0, 0, 6000, height);
    band.items.push_back(line(QRect(10, 10, 5979, 0), 3));
    return band;
}

// Each record takes two lines: sort field and second field at y 52, title and author at y 281, in
// columns starting at x 63 and 3344. The header's captions use the same two x positions, so a
// column moved in one band has to be moved in the other.
ReportProcedure shortListing(const ShortMember& member) {
    ReportProcedure report;
    report.name = QString::fromUtf8(member.name.data(), static_cast<qsizetype>(member.name.size()));
    report.key = member.key;
    report.filter = member.filter;
    report.layout = frame(1406);
    ReportBand& header = *report.layout.header;
    header.items.push_back(emblem(QPoint(646, 94)));
    QString heading = member.heading;
    // "Shelvarium sorted by -" gains a blank because a caption follows it; a heading that already
    // contains its words, such as "Shelvarium sorted by - Given To", stays as it is.
    if (!member.headingField.empty() && !heading.endsWith(' ')) {
        heading += ' ';
    }
    addHeading(header, heading, QPoint(1479, 365), member.headingField, QPoint(4104, 375));
    header.items.push_back(captionBox(QRect(21, 813, 5979, 521)));
    header.items.push_back(
        caption(member.firstCaption.fieldName, member.firstCaption.text, QPoint(63, 875)));
    header.items.push_back(
        caption(member.secondCaption.fieldName, member.secondCaption.text, QPoint(3344, 865)));
    header.items.push_back(caption("FIELD1", {}, QPoint(63, 1104)));
    header.items.push_back(caption("FIELD3", {}, QPoint(3344, 1104)));

    ReportBand detail = detailBand(469);
    detail.items.push_back(
        field(member.sortField, member.sortPicture, QRect(63, 52, 2719, 198), 9, true));
    if (!member.secondField.empty()) {
        detail.items.push_back(
            field(member.secondField, member.secondPicture, QRect(3344, 52, 2594, 198), 9));
    }
    detail.items.push_back(field("MOV:TITLE", "s45", QRect(63, 281, 3146, 208), 9));
    detail.items.push_back(field("MOV:AUTHOR", "s35", QRect(3344, 281, 2688, 208), 9));
    report.layout.details.push_back(detail);

    // The totals are a second detail band, so they follow the records in the body and are not
    // repeated on every page as a footer would be. A detail band is rendered only when asked for
    // by name, which is the task of renderClosing; it has to come after the last book for the sums
    // to be complete.
    if (member.name == "JUSTVALUEREPORT") {
        report.layout.footer = footer(10000, 198);
        ReportBand totals;
        totals.name = QStringLiteral("totals");
        totals.place = QRect(0, 0, 6000, 510);
        totals.items.push_back(
            text(QStringLiteral("Total Value of Collection:"), QRect(3521, 94, 0, 0), 9, true));
        ReportItem value;
        value.kind = ReportItem::Kind::Total;
        value.field = "MOV:VALUE";
        // Must equal the name set in detailBand. Each render of that band adds the book's
        // MOV:VALUE to the sum: books at 10.00 and 5.50 leave 15.50 to print.
        value.totalOf = "detail";
        value.picture = "N$9.2B";
        value.place = QRect(5021, 94, 615, 167);
        value.alignment = Qt::AlignRight;
        value.font.pointSize = 9;
        value.font.bold = true;
        totals.items.push_back(value);
        totals.items.push_back(text(QStringLiteral("Total Purchase Price of Collection:"),
                                    QRect(2938, 271, 0, 0), 9, true));
        // Copied once value is complete, so that the summed band, picture, alignment and font
        // carry over and only field and place differ.
        ReportItem price = value;
        price.field = "MOV:BUYPRICE";
        price.place = QRect(5000, 271, 615, 167);
        totals.items.push_back(price);
        report.layout.details.push_back(totals);
        // The engine's result is passed on, so a band name that is not in the layout or a page
        // that cannot be stored is reported as false. The name has to match totals.name.
        report.renderClosing = [](ReportEngine& engine) {
            return engine.renderBand(QStringLiteral("totals"));
        };
    }
    return report;
}

// The first line of a record holds the category alone. Title and author share the second, where
// the title's box ends at 52 + 3271 = 3323, short of the author at 3354.
ReportProcedure categoryListing() {
    ReportProcedure report;
    report.name = QStringLiteral("JUSTCATEGORYREPORT");
    report.key = "MOV:CATEGORYKEY";
    report.filter = "MOV:Deleted = 0 AND MOV:CATEGORY <> ''";
    report.layout = frame(1406);
    ReportBand& header = *report.layout.header;
    header.items.push_back(emblem(QPoint(646, 94)));
    addHeading(header, QStringLiteral("Shelvarium sorted by - "), QPoint(1479, 365), "FIELD2",
               QPoint(4104, 375));
    header.items.push_back(captionBox(QRect(21, 813, 5979, 521)));
    header.items.push_back(caption("FIELD2", {}, QPoint(52, 875)));
    header.items.push_back(caption("FIELD1", {}, QPoint(52, 1104)));
    header.items.push_back(caption("FIELD3", {}, QPoint(3354, 1104)));
    ReportBand detail = detailBand(469);
    detail.items.push_back(field("MOV:CATEGORY", "s30", QRect(52, 73, 2333, 198), 9, true));
    detail.items.push_back(field("MOV:TITLE", "s45", QRect(52, 281, 3271, 208), 9));
    detail.items.push_back(field("MOV:AUTHOR", "s35", QRect(3354, 281, 2688, 208), 9));
    report.layout.details.push_back(detail);
    return report;
}

// A dense listing with one line of 8 point text per book: its band is 146 high against 469 for the
// two-line listings. The band is built by hand because its rule is thinner and lies at y 0, unlike
// the one detailBand adds. Books with an empty title are filtered out, whereas PRINTTITLELIST, on
// the same key, keeps them.
ReportProcedure titleListingByTitle() {
    ReportProcedure report;
    report.name = QStringLiteral("JUSTTITLEREPORT");
    report.key = "MOV:TITLEKEYKEY";
    report.filter = "MOV:Deleted = 0 AND MOV:TITLE <> ''";
    report.layout = frame(906, 10000);
    // The whole place is replaced to move the header to y 604, so the height has to repeat the 906
    // passed to frame.
    report.layout.header->place = QRect(1000, 604, 6000, 906);
    ReportBand& header = *report.layout.header;
    header.items.push_back(emblem(QPoint(677, 42)));
    addHeading(header, QStringLiteral("Shelvarium sorted by "), QPoint(1438, 240), "FIELD1",
               QPoint(3969, 240));
    header.items.push_back(captionBox(QRect(10, 708, 5979, 208)));
    header.items.push_back(caption("FIELD1", {}, QPoint(73, 740), 8));
    header.items.push_back(caption("FIELD3", {}, QPoint(3375, 740), 8));
    ReportBand detail;
    detail.name = QStringLiteral("detail");
    detail.place = QRect(0, 10, 6000, 146);
    detail.items.push_back(line(QRect(10, 0, 5979, 0), 2));
    detail.items.push_back(field("MOV:TITLE", "s45", QRect(52, 31, 3271, 115), 8, true));
    detail.items.push_back(field("MOV:AUTHOR", "s35", QRect(3365, 31, 2240, 115), 8));
    report.layout.details.push_back(detail);
    return report;
}

// One line per book. The author's box ends at 52 + 2688 = 2740, exactly where the title begins, so
// widening it means moving the title and its caption as well.
ReportProcedure authorListing() {
    ReportProcedure report;
    report.name = QStringLiteral("JUSTAUTHORREPORT");
    report.key = "MOV:AUTHORKEYKEY";
    report.filter = "MOV:Deleted = 0 AND MOV:AUTHOR <> ''";
    report.layout = frame(1063);
    ReportBand& header = *report.layout.header;
    header.items.push_back(emblem(QPoint(792, 94)));
    addHeading(header, QStringLiteral("Shelvarium - sorted by "), QPoint(1510, 375), "FIELD3",
               QPoint(4125, 375));
    header.items.push_back(captionBox(QRect(10, 833, 5979, 260)));
    header.items.push_back(caption("FIELD3", {}, QPoint(52, 875)));
    header.items.push_back(caption("FIELD1", {}, QPoint(2740, 875)));
    ReportBand detail = detailBand(240);
    detail.items.push_back(field("MOV:AUTHOR", "s35", QRect(52, 52, 2688, 198), 9, true));
    detail.items.push_back(field("MOV:TITLE", "s45", QRect(2740, 52, 3167, 198), 9));
    report.layout.details.push_back(detail);
    return report;
}

// Titles alone, at 10 point. There is no emblem, so the heading can start further left than in the
// listings that have one.
ReportProcedure printTitleList() {
    ReportProcedure report;
    report.name = QStringLiteral("PRINTTITLELIST");
    report.key = "MOV:TITLEKEYKEY";
    report.filter = "MOV:Deleted = 0";
    report.layout = frame(833);
    ReportBand& header = *report.layout.header;
    addHeading(header, QStringLiteral("Shelvarium sorted by - "), QPoint(1104, 135), "FIELD1",
               QPoint(3698, 146));
    header.items.push_back(captionBox(QRect(10, 521, 5979, 271)));
    header.items.push_back(caption("FIELD1", {}, QPoint(63, 563), 10));
    ReportBand detail = detailBand(302);
    detail.items.push_back(field("MOV:TITLE", "s45", QRect(52, 63, 3813, 208), 10, true, true));
    report.layout.details.push_back(detail);
    return report;
}

// Title and author on one line, the notes below. The band's 521 is its height before growing: the
// notes block starts out ending at 427 + 52 = 479, and longer notes push the band's bottom, and
// with it the next book, further down.
ReportProcedure titleReviewListing() {
    ReportProcedure report;
    report.name = QStringLiteral("TITLEREVIEWREPORT");
    report.key = "MOV:TITLEKEYKEY";
    report.filter = "MOV:Deleted = 0";
    report.layout = frame(1063);
    ReportBand& header = *report.layout.header;
    header.items.push_back(emblem(QPoint(750, 94)));
    addHeading(header, QStringLiteral("Shelvarium sorted by - "), QPoint(1458, 385), "FIELD1",
               QPoint(4042, 396));
    header.items.push_back(captionBox(QRect(21, 802, 5979, 260)));
    header.items.push_back(caption("FIELD1", {}, QPoint(52, 844)));
    header.items.push_back(caption("FIELD3", {}, QPoint(3354, 844)));
    ReportBand detail = detailBand(521);
    detail.items.push_back(field("MOV:TITLE", "s45", QRect(52, 52, 3271, 198), 9, true));
    detail.items.push_back(field("MOV:AUTHOR", "s35", QRect(3354, 52, 2635, 198), 9));
    detail.items.push_back(text(QStringLiteral("Notes:"), QRect(219, 250, 0, 0), 8, true, true));
    detail.items.push_back(notesBlock(QRect(208, 427, 5646, 52), false));
    report.layout.details.push_back(detail);
    return report;
}

// Fifteen fields per book in five rows of three, then the notes. The captions stand in the same
// arrangement in the header's box, so a value is identified by its position and not by a label
// beside it.
ReportProcedure allFieldsListing() {
    ReportProcedure report;
    report.name = QStringLiteral("TITLEREPORT");
    report.key = "MOV:TITLEKEYKEY";
    report.filter = "MOV:Deleted = 0";
    report.layout = frame(1573);
    // Starts lower than in the shared frame, because the caption box reaches 600 + 542 + 1052 =
    // 2194 on the page, past the usual body top of 2000.
    report.layout.body = QRect(1000, 2500, 6000, 8000);
    ReportBand& header = *report.layout.header;
    addHeading(header, QStringLiteral("Shelvarium sorted by - "), QPoint(1083, 135), "FIELD1",
               QPoint(3708, 146));
    header.items.push_back(captionBox(QRect(10, 542, 5979, 1052)));
    ReportBand detail = detailBand(1219);
    // One entry drives both the value in the detail band and its caption in the header; at is
    // relative to the former, captionAt to the latter. The right flag applies to both, so their
    // boxes have to end at about the same x: MOV:PRINTDATE ends at 4844 + 1094 = 5938, its caption
    // at 5073 + 865 = 5938.
    struct Column {
        const char* label;
        QPoint at;
        int width; // 0: natural
        const char* picture;
        bool bold;
        bool right;
        const char* captionName;
        QPoint captionAt;
        int captionWidth;
    };
    static const Column columns[] = {
        {"MOV:TITLE", {63, 73}, 2417, "s45", true, false, "FIELD1", {63, 563}, 2400},
        {"MOV:AUTHOR", {2583, 73}, 2146, "s35", false, false, "FIELD3", {2583, 563}, 2100},
        {"MOV:VALUE", {5313, 63}, 625, "N$9.2B", false, true, "FIELD8", {4823, 563}, 1125},
        {"MOV:CATEGORY", {63, 250}, 2406, "s30", false, false, "FIELD2", {63, 750}, 2400},
        {"MOV:ISBN", {2583, 250}, 2135, "s35", false, false, "FIELD9", {2583, 750}, 2100},
        {"MOV:PRINTDATE", {4844, 250}, 1094, "s20", false, true, "FIELD11", {5073, 760}, 865},
        {"MOV:LOCATION", {63, 427}, 0, "s18", false, false, "FIELD4", {63, 938}, 2400},
        {"MOV:EDITION", {2583, 427}, 1813, "s35", false, false, "FIELD5", {2583, 938}, 1800},
        {"MOV:RATING", {4469, 427}, 1469, "s35", false, true, "FIELD15", {4854, 948}, 1083},
        {"MOV:CONDITION", {63, 594}, 0, "s18", false, false, "FIELD13", {63, 1135}, 2400},
        {"MOV:CUSTOM1", {2583, 594}, 1823, "s35", false, false, "FIELD17", {2583, 1135}, 1800},
        {"MOV:BUYDATE", {4990, 594}, 948, "d1", false, true, "FIELD16", {4542, 1135}, 1396},
        {"MOV:COPYDATE", {63, 760}, 2385, "s30", false, false, "FIELD10", {63, 1333}, 2400},
        {"MOV:CUSTOM2", {2583, 771}, 1844, "s35", false, false, "FIELD18", {2583, 1333}, 1800},
        {"MOV:BUYPRICE", {5156, 760}, 781, "N$9.2B", false, true, "FIELD14", {4604, 1333}, 1333},
    };
    for (const Column& column : columns) {
        ReportItem value = field(column.label, column.picture,
                                 QRect(column.at, QSize(column.width, 167)), 8, column.bold);
        ReportItem name = caption(column.captionName, {}, column.captionAt, 9, column.captionWidth);
        if (column.right) {
            value = rightAligned(value);
            name = rightAligned(name);
        }
        detail.items.push_back(value);
        header.items.push_back(name);
    }
    // The lowest value row ends at 771 + 167 = 938, so the word at 969 clears it.
    detail.items.push_back(text(QStringLiteral("Notes:"), QRect(219, 969, 0, 0), 8, true, true));
    detail.items.push_back(notesBlock(QRect(208, 1135, 5615, 52), false));
    report.layout.details.push_back(detail);
    return report;
}

} // namespace

// The index is the field number, so entry 0 is never filled in. The range check comes before the
// cast, since a negative number would turn into a huge index. Should two settings carry the same
// number, the later one wins.
FieldCaptions defaultFieldCaptions() {
    FieldCaptions captions;
    for (const catalogue::CaptionSetting& setting : catalogue::kCaptionSettings) {
        if (setting.fieldNumber >= 1 && setting.fieldNumber <= 18) {
            captions[static_cast<std::size_t>(setting.fieldNumber)] =
                std::string(setting.defaultText);
        }
    }
    return captions;
}

// Each name is served by sortedListing, six by a builder of their own and eleven by the table of
// short members; a new listing has to be added in both places.
std::vector<std::string_view> sortedListingNames() {
    return {"JUSTTITLEREPORT",    "JUSTAUTHORREPORT",    "JUSTCATEGORYREPORT",
            "JUSTLOCATIONREPORT", "JUSTPRINTDATEREPORT", "JUSTEDITIONREPORT",
            "JUSTISBNREPORT",     "JUSTCUSTOM1REPORT",   "JUSTCUSTOM2REPORT",
            "JUSTVALUEREPORT",    "TITLEREPORT",         "TITLEREVIEWREPORT",
            "JUSTGIVENTOREPORT",  "JUSTDATEGIVENREPORT", "JUSTLENTTOREPORT",
            "JUSTLENTDATEREPORT", "PRINTTITLELIST"};
}

// A name without a builder is looked up in the table; if it is not there either, the result has no
// name and no binding step. Names are compared exactly, letter case included.
ReportProcedure sortedListing(std::string_view name, const FieldCaptions& captions) {
    ReportProcedure report;
    if (name == "JUSTCATEGORYREPORT") {
        report = categoryListing();
    } else if (name == "JUSTTITLEREPORT") {
        report = titleListingByTitle();
    } else if (name == "JUSTAUTHORREPORT") {
        report = authorListing();
    } else if (name == "PRINTTITLELIST") {
        report = printTitleList();
    } else if (name == "TITLEREVIEWREPORT") {
        report = titleReviewListing();
    } else if (name == "TITLEREPORT") {
        report = allFieldsListing();
    } else {
        for (const ShortMember& member : shortMembers()) {
            if (member.name == name) {
                report = shortListing(member);
            }
        }
    }
    if (report.name.isEmpty()) {
        return report;
    }
    // The captions, made known as FIELD1 to FIELD18 for the run (the run's scope refers to
    // them, so they live as long as the procedure).
    auto names = std::make_shared<FieldCaptions>(captions);
    // The closure holds the shared pointer and not the strings themselves, so copies of it refer
    // to the same captions, and the addresses given to the scope do not change when the procedure
    // is copied or moved. The scope must not read them once the last copy is gone.
    report.bindVariables = [names](BindingScope& scope) {
        for (std::size_t n = 1; n <= 18; ++n) {
            scope.bindText("FIELD" + std::to_string(n), &(*names)[n]);
        }
    };
    return report;
}

} // namespace shv::reports
