#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QStringView>

namespace shv::platform {

// The program's own pictures, drawn for it as vector art and compiled in. They are looked up by
// the file names the windows use, without regard to letter case; an unknown name gives a null
// icon or pixmap:
//   "book.ico" (the program and Add), "bookcopy.ico", "cancel.ico", "save.ico", "undo.ico",
//   "bookfind.ico", "write.ico", "aabook.ico" (the tool bar), "present.ico" (given away),
//   "noimage.gif" (no picture), "book.bmp" (the start-up emblem), "quillon.gif" (the maker's
//   logo), "print.ico", "exit.ico", "zoom.ico" (the report preview), "magnify.cur" (its
//   pointer), the index letters "LA.ICO" (A), "B.ICO" ... "Z.ICO" ("KA.ICO" also names K), and
//   "shelvarium.svg", the application icon.
QIcon artworkIcon(QStringView fileName);
// Rendered at the given size in logical pixels for a screen of the given density.
QPixmap artworkPixmap(QStringView fileName, QSize logicalSize, qreal devicePixelRatio);
// The size the picture is drawn for, in logical pixels; empty for an unknown name.
QSize artworkNaturalSize(QStringView fileName);
// Whether the name is one of the program's pictures.
bool hasArtwork(QStringView fileName);
// The magnifying glass with a plus that points at report pages, hot spot in its lens.
QCursor magnifierPointer();

} // namespace shv::platform
