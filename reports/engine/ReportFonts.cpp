#include "reports/engine/ReportFonts.h"

#include "platform/Fonts.h"
#include "reports/PageImages.h"

#include <QtGlobal>

namespace shv::reports {

int pointsToUnits(double points) {
    return qRound(points * kUnitsPerInch / 72.0);
}

QFont reportFont(const ReportFont& spec) {
#ifdef SHV_HAVE_MAPPED_FONTS
    QFont font =
        platform::mappedFont(spec.family, spec.pointSize, spec.bold, spec.italic, spec.underline);
#else
    QFont font(spec.family);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
#endif
    // Pixel sizes keep the font's size in the page's own units, whatever device replays it.
    font.setPixelSize(pointsToUnits(spec.pointSize));
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace shv::reports
