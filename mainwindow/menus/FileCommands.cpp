#include "mainwindow/menus/FileCommands.h"

#include "catalogue/SettingsSetup.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "services/StandardWarning.h"

#include <QWidget>

namespace shv::mainwindow::menus {

namespace {

QString cataloguePath(const MenuContext& context) {
    return QString::fromStdString(context.settings.REELVARIUMFILE.text());
}

// The chosen path as REELVARIUMFILE holds it: the file name as the program passes it to the
// file calls, unchanged.
std::string fileName(const QString& path) {
    return path.toStdString();
}

} // namespace

bool pathFits(QWidget* window, const QString& title, const QString& path) {
    const auto length = static_cast<int>(fileName(path).size());
    if (length <= kLongestCataloguePath) {
        return true;
    }
    platform::showMessage(
        window,
        {QStringLiteral("The path \"%1\" is %2 characters long; a catalogue's path can be "
                        "at most %3 characters long.  Please choose a shorter one.")
             .arg(path)
             .arg(length)
             .arg(kLongestCataloguePath),
         title, platform::MessageIcon::Information, platform::ButtonOk, platform::ButtonOk});
    return false;
}

void FILENEW(const MenuContext& context) {
    const QString chosen = platform::saveFileDialog(context.window, kNewFileTitle, kNewFileFilter,
                                                    cataloguePath(context));
    if (chosen.isEmpty() || !pathFits(context.window, kNewFileTitle, chosen)) {
        return;
    }
    context.settings.REELVARIUMFILE.assign(fileName(chosen));
    // Close the table, make the new catalogue (its failed steps are reported under their
    // captions), then load it; the load enables Add and Duplicate again.
    context.change([&] {
        context.catalogue.setFileName(context.settings.REELVARIUMFILE.text());
        (void)context.catalogue.createFile();
    });
    context.load();
}

void FILEOPEN(const MenuContext& context) {
    const QString chosen = platform::openFileDialog(context.window, kOpenFileTitle,
                                                    kShelvariumFilter, cataloguePath(context));
    if (chosen.isEmpty() || !pathFits(context.window, kOpenFileTitle, chosen)) {
        return;
    }
    context.settings.REELVARIUMFILE.assign(fileName(chosen));
    context.change([&] { context.catalogue.setFileName(context.settings.REELVARIUMFILE.text()); });
    context.load();
    // The load itself says nothing when the file cannot be opened; the user who chose it is
    // told why the window stays empty.
    if (!context.catalogue.isOpen()) {
        (void)services::STANDARDWARNING(services::warningContext(context.files, context.window), 30,
                                        chosen);
    }
}

void FILESAVEAS(const MenuContext& context) {
    const QString CHANGEFILE = platform::saveFileDialog(context.window, kSaveAsTitle,
                                                        kShelvariumFilter, cataloguePath(context));
    if (CHANGEFILE.isEmpty() || !pathFits(context.window, kSaveAsTitle, CHANGEFILE)) {
        return;
    }
    // Close, copy and load the copy: the catalogue reports a failed close or copy under its
    // caption and loads the new name whatever happened.
    context.change([&] { (void)context.catalogue.saveAs(fileName(CHANGEFILE)); });
    // From now on the copy is the open catalogue: the title names it and the settings
    // remember it.
    context.settings.REELVARIUMFILE.assign(fileName(CHANGEFILE));
    (void)catalogue::writeCatalogueFileSetting(context.settings);
    if (context.window != nullptr) {
        context.window->setWindowTitle(QString::fromStdString(context.catalogue.windowTitle()));
    }
}

} // namespace shv::mainwindow::menus
