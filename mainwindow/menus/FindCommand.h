#pragma once

#include "mainwindow/menus/FindProgressWindow.h"
#include "mainwindow/menus/MenuContext.h"

namespace shv::mainwindow::menus {

// Book, Find (and the Find button): the find dialog GETFINDSTRING with the previous find's text
// and case choice; then the catalogue's find with what the user entered. A cancelled or empty
// dialog leaves the text blank (the next dialog opens empty) and finds nothing. While the
// record images are searched the window shows the busy cursor and, when the search takes
// longer than `timing.showAfterMs`, the find's progress window; its Cancel stops the search
// and leaves the window as it was before the find.
void REELFIND(const MenuContext& context, FindProgressWindow::Timing timing = {});

} // namespace shv::mainwindow::menus
