#pragma once

#include "catalogue/FixedString.h"
#include "catalogue/Result.h"

#include <QString>
#include <string>
#include <string_view>

namespace shv::mainwindow::secondary {

// The book record keeps Windows-1252 bytes; the windows show and take Unicode text. These are
// the conversions at that edge.

// Stored bytes (trailing blanks already dropped or not) to the text shown.
QString shownText(std::string_view stored);
template <std::size_t N> QString shownText(const catalogue::FixedString<N>& field) {
    return shownText(field.trimmed());
}

// Typed text to the bytes to store; refused, with the reason, when a character has no
// Windows-1252 byte.
catalogue::Result<std::string> storedText(const QString& typed);

// Multi-line text is stored with a carriage return and line feed ending each line, as the
// catalogue files have always held it; the window edits it with plain line feeds. A lone
// carriage return or line feed in a stored text reads as a line end too.
QString shownLines(std::string_view stored);
std::string storedLines(std::string_view windows1252WithLineFeeds);
// The bytes a text typed into a multi-line box takes once stored (each line end takes two).
qsizetype storedLinesLength(const QString& text);

// The first character of the text that Windows-1252 has no byte for; -1 when there is none.
qsizetype firstUnstorableCharacter(QStringView text);
// The message that refuses it: names the character and its code.
QString unstorableCharacterMessage(QStringView text, qsizetype position);

} // namespace shv::mainwindow::secondary
