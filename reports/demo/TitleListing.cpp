/*
 * Describes a fixed report with one detail band, as data for the engine to draw. titleListing sets
 * the key, the filter and the layout, using two local helpers for text and field items. It sets
 * neither renderBook nor bindVariables, so both keep the defaults of ReportProcedure.
 */
#include "reports/demo/TitleListing.h"

namespace shv::reports {

namespace {

ReportItem textItem(QString words, QRect place, int pointSize, bool bold = false,
                    bool italic = false) {
    ReportItem item;
    item.kind = ReportItem::Kind::Text;
    item.text = std::move(words);
    item.place = place;
    item.font.pointSize = pointSize;
    item.font.bold = bold;
    item.font.italic = italic;
    return item;
}

// The label and picture stay plain strings here; the engine resolves and parses them when it opens
// the layout.
ReportItem fieldItem(std::string label, std::string picture, QRect place, bool bold) {
    ReportItem item;
    item.kind = ReportItem::Kind::Field;
    item.field = std::move(label);
    item.picture = std::move(picture);
    item.place = place;
    item.font.pointSize = 9;
    item.font.bold = bold;
    return item;
}

} // namespace

ReportProcedure titleListing() {
    ReportProcedure report;
    report.name = QStringLiteral("TITLELISTING");
    report.key = "MOV:TITLEKEYKEY";
    report.filter = "MOV:Deleted = 0";

    ReportLayout& layout = report.layout;
    layout.body = QRect(1000, 2000, 6000, 8000);

    ReportBand header;
    header.name = QStringLiteral("header");
    header.place = QRect(1000, 600, 6000, 1406);
    ReportItem heading = textItem(QStringLiteral("Shelvarium - Title Listing"),
                                  QRect(0, 365, 6000, 323), 16, true, true);
    heading.alignment = Qt::AlignHCenter;
    heading.font.colour = QColor(128, 0, 0);
    header.items.push_back(heading);
    ReportItem captionBox;
    captionBox.kind = ReportItem::Kind::Box;
    // Added before the captions because items are drawn in order and the fill would cover them. On
    // the page it spans 1621 to 1902, above the body's top at 2000.
    captionBox.place = QRect(21, 1021, 5979, 281);
    captionBox.fill = QColor(255, 255, 128);
    captionBox.lineWidth = 10;
    header.items.push_back(captionBox);
    header.items.push_back(textItem(QStringLiteral("Title"), QRect(63, 1063, 3000, 198), 9, true));
    header.items.push_back(
        textItem(QStringLiteral("Author"), QRect(3344, 1063, 2600, 198), 9, true));
    layout.header = header;

    ReportBand footer;
    footer.name = QStringLiteral("footer");
    footer.place = QRect(1000, 10005, 6000, 167);
    footer.items.push_back(textItem(QStringLiteral("Page #"), QRect(5177, 21, 0, 0), 8));
    ReportItem number;
    number.kind = ReportItem::Kind::PageNumber;
    number.place = QRect(5552, 10, 375, 208);
    number.alignment = Qt::AlignRight;
    number.font.pointSize = 9;
    footer.items.push_back(number);
    layout.footer = footer;

    ReportBand detail;
    detail.name = QStringLiteral("detail");
    // The height holds the fields exactly, 42 + 198 = 240. A body of 8000 takes 33 such rows, 7920
    // units, and the next book starts a page.
    detail.place = QRect(0, 0, 6000, 240);
    ReportItem rule;
    rule.kind = ReportItem::Kind::Line;
    rule.place = QRect(10, 10, 5979, 0);
    rule.lineWidth = 3;
    detail.items.push_back(rule);
    // The left edges 63 and 3344 repeat those of the column captions. Header and body both start
    // at 1000, so a column moved here must be moved there too.
    detail.items.push_back(fieldItem("MOV:TITLE", "s45", QRect(63, 42, 3219, 198), true));
    detail.items.push_back(fieldItem("MOV:AUTHOR", "s35", QRect(3344, 42, 2600, 198), false));
    layout.details.push_back(detail);
    return report;
}

} // namespace shv::reports
