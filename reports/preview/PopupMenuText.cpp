/*
 * Writes the zoom menu as marked-up text, splits such text back into items, and maps a chosen item
 * number to its mode. Both zoom functions rely on the order of kZoomItems, so captions, numbers
 * and modes agree only while that order is kept.
 */
#include "reports/preview/PopupMenuText.h"

#include <QStringList>
#include <array>

namespace shv::reports {

namespace {

// The items in menu order; the separator after No Zoom is not an item.
constexpr std::array<ZoomMode, 7> kZoomItems{
    ZoomMode::NoZoom,     ZoomMode::PageWidth,  ZoomMode::Percent50, ZoomMode::Percent75,
    ZoomMode::Percent100, ZoomMode::Percent200, ZoomMode::Percent300};

} // namespace

std::vector<PopupMenuItem> parsePopupMenu(const QString& menuText) {
    std::vector<PopupMenuItem> items;
    for (const QString& part : menuText.split(QLatin1Char('|'))) {
        PopupMenuItem item;
        // The lone "-" must be tested before the "-" prefix, or a separator would become an
        // unchecked item with empty text. For example, "+No Zoom|-|-50%" gives a checked item, a
        // separator and an unchecked item.
        if (part == QLatin1String("-")) {
            item.separator = true;
        } else if (part.startsWith(QLatin1Char('+'))) {
            item.checked = true;
            item.text = part.mid(1);
        } else if (part.startsWith(QLatin1Char('-'))) {
            item.text = part.mid(1);
        } else {
            item.text = part;
        }
        items.push_back(item);
    }
    return items;
}

QString zoomMenuText(ZoomMode current) {
    // Parallel to kZoomItems: texts[i] is the caption of kZoomItems[i].
    const std::array<QString, 7> texts{QStringLiteral("No Zoom"), QStringLiteral("Page Width"),
                                       QStringLiteral("50%"),     QStringLiteral("75%"),
                                       QStringLiteral("100%"),    QStringLiteral("200%"),
                                       QStringLiteral("300%")};
    QStringList parts;
    for (std::size_t i = 0; i < kZoomItems.size(); ++i) {
        parts << (kZoomItems[i] == current ? QStringLiteral("+") : QStringLiteral("-")) + texts[i];
        if (i == 0) {
            parts << QStringLiteral("-");
        }
    }
    return parts.join(QLatin1Char('|'));
}

bool zoomModeOfItem(int item, ZoomMode* mode) {
    // Item 3 maps to index 2, Percent50; a rejected number leaves *mode untouched.
    if (item < 1 || item > static_cast<int>(kZoomItems.size())) {
        return false;
    }
    *mode = kZoomItems[static_cast<std::size_t>(item - 1)];
    return true;
}

} // namespace shv::reports
