#pragma once

#include <QPointF>
#include <QString>
#include <vector>

namespace shv::reports::testing {

// What a stored page draws, read back by replaying it into a recording device: its texts with
// the page position (thousandths of an inch) of their baseline start, and its lines.
struct DrawnText {
    QString text;
    QPointF at;
};
struct RecordedPage {
    std::vector<DrawnText> texts;
    int lines = 0;
    int rectangles = 0;
    int polygons = 0;
    int paths = 0;

    // The texts in drawing order.
    std::vector<QString> textList() const;
    // The first text equal to `text`; null when there is none.
    const DrawnText* find(const QString& text) const;
};

RecordedPage recordPage(const QString& file);

} // namespace shv::reports::testing
