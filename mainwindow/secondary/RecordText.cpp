/*
 * Converts record text between the Windows-1252 bytes in storage and the Unicode text in the
 * windows. Typed text is searched for a character without a byte before it is converted, so a
 * refusal can name that character. Line ends are a separate step: shownLines changes them after
 * decoding, while storedLines expects bytes that are already encoded, so it belongs after
 * storedText.
 */
#include "mainwindow/secondary/RecordText.h"

#include "catalogue/Windows1252.h"

namespace shv::mainwindow::secondary {

QString shownText(std::string_view stored) {
    return QString::fromStdString(catalogue::windows1252ToUtf8(stored));
}

catalogue::Result<std::string> storedText(const QString& typed) {
    const qsizetype bad = firstUnstorableCharacter(typed);
    if (bad >= 0) {
        return catalogue::Result<std::string>::failure(
            unstorableCharacterMessage(typed, bad).toStdString());
    }
    return catalogue::utf8ToWindows1252(typed.toStdString());
}

QString shownLines(std::string_view stored) {
    QString text = shownText(stored);
    // The pair goes first: if lone carriage returns were replaced before it, "a\r\nb" would show
    // two line ends instead of one.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

std::string storedLines(std::string_view windows1252WithLineFeeds) {
    std::string stored;
    stored.reserve(windows1252WithLineFeeds.size());
    for (const char byte : windows1252WithLineFeeds) {
        if (byte == '\n') {
            stored += '\r';
        }
        stored += byte;
    }
    return stored;
}

// "ab\ncd" has 5 characters and one line feed, so it takes 6 bytes. The count holds for storable
// text, where a character is one byte.
qsizetype storedLinesLength(const QString& text) {
    return text.size() + text.count(u'\n');
}

qsizetype firstUnstorableCharacter(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar character = text[i];
        // Half of a surrogate pair is no character by itself, so anything above U+FFFF is refused
        // at its first half.
        if (character.isSurrogate() ||
            !catalogue::unicodeToWindows1252(character.unicode()).has_value()) {
            return i;
        }
    }
    return -1;
}

// The position must lie inside the text, as firstUnstorableCharacter returns it when it is not -1.
// A surrogate pair is joined and quoted whole: D83D DE00 reads as U+1F600, while a short code is
// padded, 416 to U+0416.
QString unstorableCharacterMessage(QStringView text, qsizetype position) {
    char32_t code = text[position].unicode();
    qsizetype length = 1;
    if (text[position].isHighSurrogate() && position + 1 < text.size() &&
        text[position + 1].isLowSurrogate()) {
        code = QChar::surrogateToUcs4(text[position], text[position + 1]);
        length = 2;
    }
    const QString hex =
        QString::number(static_cast<uint>(code), 16).toUpper().rightJustified(4, u'0');
    return QStringLiteral("The character \"%1\" (U+%2) cannot be stored: a Shelvarium catalogue "
                          "keeps its text in the Windows-1252 character set, which has no "
                          "place for it. The text was not entered.")
        .arg(text.mid(position, length).toString(), hex);
}

} // namespace shv::mainwindow::secondary
