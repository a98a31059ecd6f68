#pragma once

#include "reports/PageImages.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace shv::reports {

// A report layout as data. Every position and size is in thousandths of an inch: a band's x
// and y are page positions (header and footer) or offsets within the body (detail bands), an
// item's are relative to its band. A width or height of 0 means the item's natural size.

struct ReportFont {
    QString family = QStringLiteral("Arial"); // a family the layouts name; mapped when drawn
    int pointSize = 8;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor colour = Qt::black;
};

struct ReportItem {
    enum class Kind {
        Text,       // fixed text
        Field,      // a bound name's value through a display picture
        Line,       // from (x, y) by (width, height); lineWidth in thousandths
        Box,        // a rectangle with a border and an optional fill
        Picture,    // an image scaled into its rectangle
        TextBlock,  // a field's text wrapped to the width, growing the band to hold it
        Total,      // the running sum of a field over the renders of one band
        PageNumber, // the number of the page, from 1 over the whole report
    };
    Kind kind = Kind::Text;
    QRect place;
    QString text;        // Text: the words
    std::string field;   // Field, TextBlock, Total: the label ("MOV:TITLE") or variable name
    std::string picture; // Field, Total, PageNumber: "s45", "N$9.2B", "d1"; empty = as it is
    std::string totalOf; // Total: the name of the band whose renders are summed
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
    int lineWidth = 10;
    QColor fill;  // Box: invalid = no fill
    QImage image; // Picture
};

struct ReportBand {
    QString name;
    QRect place; // header, footer: page position and size; detail: x, y offset, width, height
    // Label cells: how far the contents sit from the cell's corner.
    QPoint contentOffset;
    std::vector<ReportItem> items;
};

struct ReportLayout {
    QSize paper = kLetterPage;
    QRect body;
    std::optional<ReportBand> header; // on every page
    std::optional<ReportBand> footer; // on every page
    std::vector<ReportBand> details;

    const ReportBand* detail(const QString& name) const {
        for (const ReportBand& band : details) {
            if (band.name == name) {
                return &band;
            }
        }
        return nullptr;
    }
};

} // namespace shv::reports
