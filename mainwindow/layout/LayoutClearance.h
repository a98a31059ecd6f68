#pragma once

#include "mainwindow/layout/MainWindowLayout.h"

#include <QRect>
#include <QString>
#include <utility>
#include <vector>

namespace shv::platform {
class ControlTable;
}

namespace shv::mainwindow {

// One control of a window as it stands: its label, its kind and its rectangle (in any one
// unit, dialog units or pixels).
struct StandingControl {
    QString label;
    platform::ControlKind kind = platform::ControlKind::String;
    QRect place;
};

// Two controls that collide, by label.
using Collision = std::pair<QString, QString>;

// The collisions of a layout: two controls that overlap, a control that crosses the border of
// a frame (it must stand wholly inside or wholly outside), or a control on the sheet's row of
// tabs (`tabRow`, empty when there is none). The sheet, its tabs and option groups hold other
// controls and draw nothing of their own there, so they collide with nothing themselves.
std::vector<Collision> collisions(const std::vector<StandingControl>& controls, QRect tabRow);

// Where the main window's controls stand, in dialog units, in a window `widthUnits` wide
// whose controls are `table`: their declared places up to the design width, RESOLUTION's
// places beyond it. A width or height sized to content is the control's content size now;
// the picture box is the picture refresh's box.
std::vector<StandingControl> placesForWidth(const platform::ControlTable& table,
                                            const std::vector<MainWindowControl>& controls,
                                            int widthUnits);

// The sheet's row of tabs, in dialog units, for a window `widthUnits` wide.
QRect tabRowForWidth(const platform::ControlTable& table, int widthUnits);

// The narrowest window, in dialog units, wider than the design, in which RESOLUTION leaves
// no two controls colliding (the picture box clear of the letter buttons, the captions of the
// tool bar clear of each other and of their buttons). Looked for up to twice the design
// width; 0 when even that is not clean.
int narrowestCleanWidth(const platform::ControlTable& table,
                        const std::vector<MainWindowControl>& controls);

} // namespace shv::mainwindow
