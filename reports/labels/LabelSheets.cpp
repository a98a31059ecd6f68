/*
 * Builds the report procedure of a sheet of labels from a fixed table of sheet geometries. A
 * request looks its sheet up by name, fits the table's body height to the paper, and turns each
 * line of the label into a bound field item of a single detail band. That band is one cell;
 * repeating it across and down the page is left to the report engine, which works from the band
 * and body sizes in the layout.
 */
#include "reports/labels/LabelSheets.h"

#include <algorithm>
#include <array>

namespace shv::reports {

namespace {

// One line of a label: a field through its picture at its place within the cell.
struct LabelLine {
    const char* field;
    QRect place; // width and height 0: the text's natural size
    const char* picture;
    int pointSize;
    bool bold;
    bool italic;
    bool alignRight = false;
};

// Thousandths of an inch throughout: bodyOrigin is a page position, the places in lines are
// relative to the cell. Cell and body width decide how many labels share a row: 8500 / 2802 gives
// three for AVERY5160, while the 5000 wide NOTECARD5315 cell is over half of 8500 and gets a row
// to itself.
struct SheetGeometry {
    std::string_view name;
    QPoint bodyOrigin;
    QSize bodySize;
    QSize cell;
    QPoint contentOffset;
    std::vector<LabelLine> lines;
};

// The names are views of string literals, so those handed out by labelSheetNames stay valid. Every
// call returns the same vector, which is why labelSheet can compare iterators taken from separate
// calls.
const std::vector<SheetGeometry>& sheets() {
    static const std::vector<SheetGeometry> all = {
        {"AVERY5160",
         {150, 500},
         {8500, 11000},
         {2802, 1000},
         {0, 0},
         {{"MOV:TITLE", {73, 135, 2573, 198}, "s45", 9, true, true},
          {"MOV:AUTHOR", {73, 365, 2583, 198}, "s80", 9, false, false},
          {"MOV:LOCATION", {73, 698, 2594, 198}, "s80", 9, false, false}}},
        {"BUSINESSCARDS5371",
         {750, 500},
         {8500, 11000},
         {3500, 2000},
         {10, 10},
         {{"MOV:TITLE", {219, 385, 3010, 198}, "s45", 9, true, true},
          {"MOV:AUTHOR", {219, 760, 3052, 198}, "s80", 9, false, false},
          {"MOV:LOCATION", {219, 1563, 3010, 198}, "s80", 9, false, false}}},
        {"DISKETTE5196",
         {130, 500},
         {8500, 11000},
         {2750, 3000},
         {10, 10},
         {{"MOV:TITLE", {125, 896, 0, 0}, "s45", 9, true, true},
          {"MOV:AUTHOR", {125, 1406, 2510, 198}, "s80", 9, false, false},
          {"MOV:LOCATION", {125, 2458, 2500, 198}, "s80", 9, false, false}}},
        {"FILEFOLDER5066",
         {750, 660},
         {8500, 11000},
         {4000, 667},
         {0, 0},
         {{"MOV:TITLE", {104, 21, 2740, 198}, "s100", 9, false, true},
          {"MOV:AUTHOR", {104, 177, 2719, 198}, "s80", 9, false, false},
          {"MOV:LOCATION", {104, 333, 2750, 198}, "s80", 9, false, false, true}}},
        {"NOTECARD5315",
         {250, 250},
         {8500, 11000},
         {5000, 4250},
         {21, 10},
         {{"MOV:TITLE", {302, 302, 3708, 177}, "s45", 10, true, true},
          {"MOV:AUTHOR", {302, 604, 4354, 208}, "s80", 10, false, false},
          {"MOV:LOCATION", {302, 896, 4344, 208}, "s80", 10, false, false}}},
        {"RETURNADDRESS5167",
         {280, 500},
         {8500, 11000},
         {2063, 500},
         {0, 0},
         {{"MOV:TITLE", {83, 73, 1760, 177}, "s45", 8, true, true},
          {"MOV:AUTHOR", {83, 281, 1740, 188}, "s80", 8, false, false}}},
    };
    return all;
}

ReportItem lineItem(const LabelLine& line) {
    ReportItem item;
    item.kind = ReportItem::Kind::Field;
    item.field = line.field;
    item.picture = line.picture;
    item.place = line.place;
    item.font.pointSize = line.pointSize;
    item.font.bold = line.bold;
    item.font.italic = line.italic;
    if (line.alignRight) {
        item.alignment = Qt::AlignRight;
    }
    return item;
}

} // namespace

std::vector<std::string_view> labelSheetNames() {
    std::vector<std::string_view> names;
    for (const SheetGeometry& sheet : sheets()) {
        names.push_back(sheet.name);
    }
    return names;
}

ReportProcedure labelSheet(std::string_view name, QSize paper, int unprintableBottom) {
    const auto found =
        std::find_if(sheets().begin(), sheets().end(),
                     [name](const SheetGeometry& sheet) { return sheet.name == name; });
    if (found == sheets().end()) {
        return {};
    }
    ReportProcedure report;
    report.name = QString::fromUtf8(found->name.data(), static_cast<qsizetype>(found->name.size()));
    report.key = "MOV:TITLEKEYKEY";
    report.filter = "MOV:Deleted = 0";

    ReportLayout& layout = report.layout;
    layout.paper = paper;
    // The sheets declare a body 11 in high below their top offset, which reaches past the
    // bottom of the paper; the body ends at the printable bottom instead, so the rows that
    // would lie below it go to the next sheet and no label is lost.
    const int printableHeight =
        std::max(0, paper.height() - unprintableBottom - found->bodyOrigin.y());
    // Only the height is fitted to the paper. With paper 11000 high and 250 unprintable, AVERY5160
    // gets 11000 - 250 - 500 = 10250, less than the declared 11000, so ten rows of 1000 fit. Paper
    // shorter than the two margins gives a height of 0, not a negative one.
    layout.body =
        QRect(found->bodyOrigin,
              QSize(found->bodySize.width(), std::min(found->bodySize.height(), printableHeight)));

    ReportBand cell;
    cell.name = QStringLiteral("detail");
    cell.place = QRect(QPoint(0, 0), found->cell);
    cell.contentOffset = found->contentOffset;
    for (const LabelLine& line : found->lines) {
        cell.items.push_back(lineItem(line));
    }
    layout.details.push_back(std::move(cell));
    return report;
}

} // namespace shv::reports
