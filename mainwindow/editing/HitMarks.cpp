#include "mainwindow/editing/HitMarks.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTextCharFormat>
#include <vector>

namespace shv::mainwindow::editing {

namespace {

// A line edit takes text formats only as the attributes of an input-method event; with an
// empty text to insert, the event changes nothing but the formats.
void sendFormats(QLineEdit* entry, const QList<QInputMethodEvent::Attribute>& attributes) {
    QInputMethodEvent event(QString(), attributes);
    QCoreApplication::sendEvent(entry, &event);
}

} // namespace

QColor markBackground() {
    return QColor(0xFF, 0xE0, 0x66);
}

QColor markForeground() {
    return QColor(0x1A, 0x1A, 0x1A);
}

void showMark(QLineEdit* entry, MarkRange range) {
    const int size = static_cast<int>(entry->text().size());
    const int start = std::clamp(range.start, 0, size);
    const int length = std::clamp(range.length, 0, size - start);
    if (length == 0) {
        clearMark(entry);
        return;
    }
    // The entry scrolls so that the end of the hit is in view.
    entry->setCursorPosition(start + length);
    QTextCharFormat format;
    format.setBackground(markBackground());
    format.setForeground(markForeground());
    // Attribute positions count from the cursor.
    sendFormats(entry,
                {QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat,
                                              start - entry->cursorPosition(), length, format)});
}

void clearMark(QLineEdit* entry) {
    sendFormats(entry, {});
}

std::optional<MarkRange> amountMarkRange(const QString& shown, MarkRange range) {
    // The plain form is the shown text without its dollar sign, thousands commas and blanks,
    // and without the trailing zeros of its decimals; `positions` maps each of its characters
    // to where it stands in the shown text.
    std::vector<int> positions;
    QString plain;
    for (int i = 0; i < shown.size(); ++i) {
        const QChar c = shown[i];
        if (c == u'$' || c == u',' || c == u' ') {
            continue;
        }
        plain += c;
        positions.push_back(i);
    }
    if (plain.contains(u'.')) {
        while (plain.endsWith(u'0')) {
            plain.chop(1);
            positions.pop_back();
        }
        if (plain.endsWith(u'.')) {
            plain.chop(1);
            positions.pop_back();
        }
    }
    if (range.length <= 0 || range.start < 0 ||
        range.start + range.length > static_cast<int>(positions.size())) {
        return std::nullopt;
    }
    const int first = positions[static_cast<std::size_t>(range.start)];
    const int last = positions[static_cast<std::size_t>(range.start + range.length - 1)];
    return MarkRange{first, last - first + 1};
}

} // namespace shv::mainwindow::editing
