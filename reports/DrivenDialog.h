#pragma once

// A report dialog shown modally, or handed to a driver when one is set (tests and scripted
// runs work the dialog through it instead of a user).
#include <functional>
#include <utility>

namespace shv::reports {

template <class Window>
void showDriven(Window& window, const std::function<void(Window&)>& driver) {
    if (driver) {
        window.show();
        driver(window);
        if (window.isVisible()) {
            window.reject(); // a driver that leaves it open gave up
        }
        return;
    }
    window.exec();
}

// Puts `driver` in `slot` and gives back the one it held.
template <class Driver> Driver replaceDriver(Driver& slot, Driver driver) {
    Driver previous = std::move(slot);
    slot = std::move(driver);
    return previous;
}

} // namespace shv::reports
