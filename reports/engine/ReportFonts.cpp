#include "reports/engine/ReportFonts.h"

#include "platform/Fonts.h"
#include "reports/PageImages.h"

#include <QtGlobal>

namespace shv::reports {

int pointsToUnits(double points) {
    return qRound(points * kUnitsPerInch / 72.0);
}

QFont reportFont(const ReportFont& declared) {
#ifdef SHV_HAVE_MAPPED_FONTS
    QFont font = platform::mappedFont(declared.family, declared.pointSize, declared.bold,
                                      declared.italic, declared.underline);
#else
    QFont font(declared.family);
    font.setBold(declared.bold);
    font.setItalic(declared.italic);
    font.setUnderline(declared.underline);
#endif
    // Pixel sizes keep the font's size in the page's own units, whatever device replays it.
    font.setPixelSize(pointsToUnits(declared.pointSize));
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace shv::reports
