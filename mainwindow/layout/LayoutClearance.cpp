/*
 * Checks whether controls overlap at a given window width and searches for the first width at
 * which none do. Declared places go through the rescale rules, zero sizes are filled from the
 * measured content sizes, and the resulting rectangles are compared pair by pair, with the tab row
 * as one extra rectangle. Everything is compared in dialog units, so pixel measurements are
 * converted first. The widgets must already exist in the control table: apart from the picture, a
 * content-sized control without one gets an empty rectangle and drops out of the check.
 */
#include "mainwindow/layout/LayoutClearance.h"

#include "mainwindow/Resolution.h"
#include "platform/ControlTable.h"

#include <QTabBar>
#include <QTabWidget>
#include <cmath>

namespace shv::mainwindow {

namespace {

using platform::ControlKind;

// The sheet, its tabs and option groups only hold other controls.
bool holdsOthers(ControlKind kind) {
    return kind == ControlKind::Sheet || kind == ControlKind::Tab || kind == ControlKind::Option;
}

// Frames draw their border around what they surround.
bool isFrame(ControlKind kind) {
    return kind == ControlKind::Panel || kind == ControlKind::Box;
}

// A control may touch the frame's inner edge, because contains() accepts shared edges; a control
// that surrounds the frame counts as crossing it.
bool crossesFrame(const QRect& frame, const QRect& other) {
    return frame.intersects(other) && !frame.contains(other);
}

// Pixels to dialog units, rounded up: a control sized to its content needs all of them.
int unitsCeilX(const platform::DialogUnits& units, int pixels) {
    // A horizontal unit is a quarter of the average character width: 50 pixels at a width of 6
    // give 33.3, so 34 units. The small subtraction keeps a quotient that should be whole, such as
    // 22, from becoming 23 through floating-point noise.
    return static_cast<int>(std::ceil(pixels * 4.0 / units.averageCharWidth() - 1e-9));
}
int unitsCeilY(const platform::DialogUnits& units, int pixels) {
    return static_cast<int>(std::ceil(pixels * 8.0 / units.charHeight() - 1e-9));
}

// The size of a control that the layout sizes to its content, in dialog units.
QSize contentSize(const platform::ControlTable& table,
                  const platform::ControlDeclaration& declared) {
    if (declared.kind == ControlKind::Image) {
        return kPictureBoxUnits;
    }
    const QWidget* widget = table.widget(declared.label);
    if (widget == nullptr) {
        // A default QSize is -1 by -1, so a width or height taken from it leaves the rectangle
        // empty and collisions() skips the control.
        return {};
    }
    const QSize pixels = widget->sizeHint().expandedTo(widget->minimumSizeHint());
    return {unitsCeilX(table.units(), pixels.width()), unitsCeilY(table.units(), pixels.height())};
}

// The declared controls with their content sizes measured once, for trying many widths.
struct SizedControl {
    // Points into the caller's vector, which must outlive this entry and must not reallocate
    // meanwhile.
    const MainWindowControl* control;
    QSize content;
};

std::vector<SizedControl> sized(const platform::ControlTable& table,
                                const std::vector<MainWindowControl>& controls) {
    std::vector<SizedControl> result;
    result.reserve(controls.size());
    for (const MainWindowControl& control : controls) {
        result.push_back({&control, contentSize(table, control.declared)});
    }
    return result;
}

std::vector<StandingControl> standing(const std::vector<SizedControl>& controls, int widthUnits) {
    const bool rescaled = resolutionApplies(widthUnits);
    const ResolutionFactor k = ResolutionFactor::forWidth(widthUnits);
    std::vector<StandingControl> result;
    result.reserve(controls.size());
    for (const SizedControl& entry : controls) {
        const platform::ControlDeclaration& declared = entry.control->declared;
        QRect place =
            rescaled ? rescaledPlace(declared.place, entry.control->rescale, k) : declared.place;
        // Content sizes are filled in after the rescale, so the factor does not stretch them.
        if (place.width() <= 0) {
            place.setWidth(entry.content.width());
        }
        if (place.height() <= 0) {
            place.setHeight(entry.content.height());
        }
        result.push_back({declared.label, declared.kind, place});
    }
    return result;
}

int tabRowHeightUnits(const platform::ControlTable& table) {
    const auto* sheet = table.get<QTabWidget>(u"?SHEET");
    if (sheet == nullptr) {
        return 0;
    }
    return unitsCeilY(table.units(), sheet->tabBar()->sizeHint().height());
}

// No sheet gives a null rectangle, and a missing tab widget a height of 0; both are empty, which
// turns the tab check off.
QRect tabRow(const std::vector<StandingControl>& controls, int heightUnits) {
    for (const StandingControl& control : controls) {
        if (control.kind == ControlKind::Sheet) {
            return {control.place.x(), control.place.y(), control.place.width(), heightUnits};
        }
    }
    return {};
}

} // namespace

std::vector<Collision> collisions(const std::vector<StandingControl>& controls, QRect tabs) {
    std::vector<Collision> found;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const StandingControl& a = controls[i];
        if (holdsOthers(a.kind) || a.place.isEmpty()) {
            continue;
        }
        if (!tabs.isEmpty() && a.place.intersects(tabs)) {
            found.emplace_back(a.label, QStringLiteral("tabs"));
        }
        // Starting at i + 1 reports each pair once, with the earlier control first. Neighbours
        // that merely touch, such as x 9 and x 22 at width 13, do not intersect for QRect.
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const StandingControl& b = controls[j];
            if (holdsOthers(b.kind) || b.place.isEmpty()) {
                continue;
            }
            bool collide = false;
            if (isFrame(a.kind) || isFrame(b.kind)) {
                collide = (isFrame(a.kind) && crossesFrame(a.place, b.place)) ||
                          (isFrame(b.kind) && crossesFrame(b.place, a.place));
            } else {
                collide = a.place.intersects(b.place);
            }
            if (collide) {
                found.emplace_back(a.label, b.label);
            }
        }
    }
    return found;
}

std::vector<StandingControl> placesForWidth(const platform::ControlTable& table,
                                            const std::vector<MainWindowControl>& controls,
                                            int widthUnits) {
    return standing(sized(table, controls), widthUnits);
}

QRect tabRowForWidth(const platform::ControlTable& table, int widthUnits) {
    return tabRow(placesForWidth(table, mainWindowControls(), widthUnits),
                  tabRowHeightUnits(table));
}

int narrowestCleanWidth(const platform::ControlTable& table,
                        const std::vector<MainWindowControl>& controls) {
    const std::vector<SizedControl> sizedControls = sized(table, controls);
    const int tabHeight = tabRowHeightUnits(table);
    // Tries 430 to 858 and stops at the first clean width, which says nothing about wider windows.
    // The widgets are measured once, but the tab row is rebuilt each time because the sheet's
    // place can change with the width.
    for (int width = kDesignWidth + 1; width <= 2 * kDesignWidth; ++width) {
        const std::vector<StandingControl> places = standing(sizedControls, width);
        if (collisions(places, tabRow(places, tabHeight)).empty()) {
            return width;
        }
    }
    return 0;
}

} // namespace shv::mainwindow
