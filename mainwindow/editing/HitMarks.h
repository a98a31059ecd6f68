#pragma once

#include <QColor>
#include <QString>
#include <optional>

class QLineEdit;

namespace shv::mainwindow::editing {

// The find's hit marks in the entry fields. A mark is drawn as a text format of the entry
// (a marker-pen background behind the characters), so it stays visible whichever control
// has the focus and moves with the text when the entry scrolls.

// The mark's colours: dark text on a light yellow, legible on light and dark palettes alike.
QColor markBackground();
QColor markForeground();

struct MarkRange {
    int start = 0; // character position from 0
    int length = 0;
    friend bool operator==(const MarkRange&, const MarkRange&) = default;
};

// Marks `range` of the entry's text (one mark per entry: a new one replaces the old), cut to
// the text; an empty range marks nothing.
void showMark(QLineEdit* entry, MarkRange range);
void clearMark(QLineEdit* entry);

// The find looks for a text in an amount written in its shortest plain form ("1234.5"), while
// the entry shows it through its picture ("$1,234.50"). The range of the shown text that holds
// the characters of `range` of the plain form; none when the shown text does not hold them.
std::optional<MarkRange> amountMarkRange(const QString& shown, MarkRange range);

} // namespace shv::mainwindow::editing
