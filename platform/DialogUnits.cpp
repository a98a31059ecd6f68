#include "platform/DialogUnits.h"

#include <QFontMetricsF>
#include <QtMath>

namespace shv::platform {

namespace {

// The average width is measured over the Latin letters, as dialog layouts have always been
// measured, rather than taken from the font file's own figure, which some fonts state poorly.
constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int alphabetLength = sizeof alphabet - 1;

int toPixels(int units, qreal base, int perBase) {
    return qRound(units * base / perBase);
}

int toUnits(int pixels, qreal base, int perBase) {
    return base > 0 ? qRound(pixels * perBase / base) : 0;
}

} // namespace

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetricsF metrics(font);
    averageWidth_ = metrics.horizontalAdvance(QString::fromLatin1(alphabet)) / alphabetLength;
    height_ = metrics.height();
}

int DialogUnits::x(int horizontalUnits) const {
    return toPixels(horizontalUnits, averageWidth_, 4);
}
int DialogUnits::y(int verticalUnits) const {
    return toPixels(verticalUnits, height_, 8);
}

QPoint DialogUnits::point(QPoint units) const {
    return {x(units.x()), y(units.y())};
}
QSize DialogUnits::size(QSize units) const {
    return {x(units.width()), y(units.height())};
}

QRect DialogUnits::rect(QRect units) const {
    // Both corners are converted, so neighbouring controls that touch in units touch on screen.
    const int left = x(units.x());
    const int top = y(units.y());
    return {left, top, x(units.x() + units.width()) - left, y(units.y() + units.height()) - top};
}

int DialogUnits::unitsX(int pixels) const {
    return toUnits(pixels, averageWidth_, 4);
}
int DialogUnits::unitsY(int pixels) const {
    return toUnits(pixels, height_, 8);
}

} // namespace shv::platform
