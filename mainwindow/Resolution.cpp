/*
 * Spreads the layout over a wider window in integer arithmetic. RESOLUTION derives one factor from
 * the width, then reads each movable control's current place, has rescaledPlace compute the new
 * one and writes it back. Listed values are scaled from the rule, not from the current place, so
 * repeated runs do not accumulate.
 */
#include "mainwindow/Resolution.h"

#include "platform/ControlTable.h"

#include <cstdint>

namespace shv::mainwindow {

ResolutionFactor ResolutionFactor::forWidth(int windowWidthUnits) {
    // round(width * 1000 / 429) half up, in integers: floor((2 * width * 1000 + 429) / 858).
    const std::int64_t twice = 2 * std::int64_t{windowWidthUnits} * 1000 + kDesignWidth;
    // Width 500 gives 1000429 / 858 = 1166, the rounded form of 1165.501.
    return ResolutionFactor{static_cast<int>(twice / (2 * kDesignWidth))};
}

int ResolutionFactor::scale(int value) const {
    return static_cast<int>(std::int64_t{value} * thousandths / 1000);
}

bool resolutionApplies(int windowWidthUnits) {
    return windowWidthUnits > kDesignWidth;
}

QRect rescaledPlace(const QRect& current, const RescaleRule& rule, ResolutionFactor k) {
    switch (rule.kind) {
    case RescaleRule::Kind::NotMoved:
        return current;
    case RescaleRule::Kind::Button: {
        // x = INT(205 K) + 25 i K and y = INT(22 K), fractions dropped; 25 by 25 stays.
        const int x = k.scale(205) + k.scale(25 * rule.buttonIndex);
        // At 1166 thousandths, button 1 gets x = 239 + 29 = 268 and y = 25.
        return QRect(x, k.scale(22), 25, 25);
    }
    case RescaleRule::Kind::Place:
        break;
    }
    // The kKeep marker is tested before scaling, so it never becomes a coordinate.
    auto pick = [&k](int listed, int kept) { return listed == kKeep ? kept : k.scale(listed); };
    return QRect(pick(rule.x, current.x()), pick(rule.y, current.y()),
                 pick(rule.width, current.width()), pick(rule.height, current.height()));
}

void RESOLUTION(platform::ControlTable& table, const std::vector<MainWindowControl>& controls,
                int windowWidthUnits) {
    const ResolutionFactor k = ResolutionFactor::forWidth(windowWidthUnits);
    for (const MainWindowControl& control : controls) {
        if (control.rescale.kind == RescaleRule::Kind::NotMoved) {
            continue;
        }
        const QRect current = table.currentPlace(control.declared.label);
        table.place(control.declared.label, rescaledPlace(current, control.rescale, k));
    }
}

} // namespace shv::mainwindow
