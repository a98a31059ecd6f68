#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QStringView>

namespace shv::platform {

// The program's own pictures, drawn for it as vector art and compiled in. They are looked up by
// the file names the layouts use ("book.ico", "save.ICO", "LA.ICO", "noimage.gif", ...), without
// regard to letter case. An unknown name gives a null icon or pixmap.
QIcon artworkIcon(QStringView fileName);
// Rendered at the given size in logical pixels for a screen of the given density.
QPixmap artworkPixmap(QStringView fileName, QSize logicalSize, qreal devicePixelRatio);
// The size the picture is drawn for, in logical pixels; empty for an unknown name.
QSize artworkNaturalSize(QStringView fileName);
// Whether the name is one of the program's pictures.
bool hasArtwork(QStringView fileName);

} // namespace shv::platform
