#pragma once

#include "catalogue/OpenCatalogue.h"
#include "catalogue/SettingsVariables.h"

#include <functional>

class QWidget;

namespace shv::storage {
class FileInterface;
}

namespace shv::mainwindow::menus {

// What the File and Book menu commands work on: the open catalogue, the settings kept for the
// run, and the main window that owns their dialogs. The window supplies two of its own steps:
// `perform` runs a change of the catalogue and shows everything it changed once at its end, and
// `load` is the window's load step on the catalogue that `settings.REELVARIUMFILE` names (the
// title, the catalogue's load and the settings entry). `files` is the file interface the
// catalogue uses, whose last error says why a catalogue could not be opened.
struct MenuContext {
    catalogue::OpenCatalogue& catalogue;
    catalogue::SettingsVariables& settings;
    const storage::FileInterface& files;
    QWidget* window = nullptr;
    std::function<void(const std::function<void()>& action)> perform;
    std::function<void()> load;

    // Runs `action` through `perform`, or at once when the window gave none.
    void change(const std::function<void()>& action) const {
        if (perform) {
            perform(action);
        } else {
            action();
        }
    }
};

} // namespace shv::mainwindow::menus
