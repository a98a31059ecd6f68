#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace shv::platform {

// Layout places are given in dialog units, which follow the window's font: one horizontal unit
// is a quarter of the font's average character width, one vertical unit an eighth of its
// height. Converting through the font's own metrics keeps every declared place in proportion
// to the text at any font size and any screen scale (Qt's logical pixels already include the
// scale factor, so the same units give the same look at 1x and 2x).
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    // Unit counts to logical pixels, rounded to the nearest pixel.
    int x(int horizontalUnits) const;
    int y(int verticalUnits) const;
    QPoint point(QPoint units) const;
    QSize size(QSize units) const;
    QRect rect(QRect units) const;

    // Logical pixels back to units, rounded to the nearest unit.
    int unitsX(int pixels) const;
    int unitsY(int pixels) const;

    // The font's average character width and height in logical pixels (four and eight units).
    qreal averageCharWidth() const { return averageWidth_; }
    qreal charHeight() const { return height_; }

private:
    qreal averageWidth_;
    qreal height_;
};

} // namespace shv::platform
