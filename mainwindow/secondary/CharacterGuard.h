#pragma once

#include <QtGlobal>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace shv::mainwindow::secondary {

// Typed or pasted text that holds a character the catalogue cannot store (one without a
// Windows-1252 byte) is refused as it comes in, and a message box under the window's title
// says which character it was. The entry's own validator (its display picture) still decides
// everything else.
void guardEntry(QLineEdit* entry, QWidget* window);

// The same for a multi-line box, which also keeps the stored length of its text (each line
// end takes two bytes) within storedLimit: what goes beyond is not taken, with a beep.
void guardText(QPlainTextEdit* text, qsizetype storedLimit, QWidget* window);

} // namespace shv::mainwindow::secondary
