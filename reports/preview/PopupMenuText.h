#pragma once

#include "reports/preview/PreviewState.h"

#include <QString>
#include <vector>

namespace shv::reports {

// A pop-up menu written as text: items separated by vertical bars, a lone "-" a separator
// line, a leading "-" an unchecked item and a leading "+" a checked one. Items are numbered
// from 1 without the separators.
struct PopupMenuItem {
    QString text;
    bool checked = false;
    bool separator = false;
};
std::vector<PopupMenuItem> parsePopupMenu(const QString& menuText);

// The zoom pop-up menu of the preview, with the item of the current mode checked.
QString zoomMenuText(ZoomMode current);
// The mode chosen as item number 1..7 of the zoom pop-up menu; false for any other number
// (the menu closed without a choice).
bool zoomModeOfItem(int item, ZoomMode* mode);

} // namespace shv::reports
