#pragma once

#include <QFont>
#include <QString>

namespace shv::platform {

// The font families the layouts name are mapped here, and only here, to fonts that are
// installed: Liberation Sans, Serif and Mono have the metrics of the families they replace, so
// texts take the room the layouts planned for them. Where a Liberation family is missing the
// desktop's default family of the same kind is used.

// The window font: the layouts' 8-point sans-serif dialog font.
QFont windowFont();

// A declared font. An empty family means the window font's family, a point size of 0 or less
// the window font's size.
QFont mappedFont(const QString& declaredFamily, int pointSize, bool bold = false,
                 bool italic = false, bool underline = false);

// The installed family that stands for a declared one ("Ariel" -> "Liberation Sans").
QString mappedFamily(const QString& declaredFamily);

} // namespace shv::platform
