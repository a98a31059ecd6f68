/*
 * Adapts the main program object to the narrower contexts that the menu commands take. Each menu
 * function builds a fresh context and hands it to one command, so no state is kept here between
 * commands.
 */
#include "mainwindow/menus/WindowMenus.h"

#include "catalogue/SettingsVariables.h"
#include "mainwindow/Cinevarium.h"
#include "mainwindow/conversions/ConversionCommands.h"
#include "mainwindow/menus/FileCommands.h"
#include "mainwindow/menus/FindCommand.h"

namespace shv::mainwindow::menus {

namespace {

// The values fill MenuContext by position, so they must follow the order of its fields. Both
// lambdas hold the program by reference: the context must not outlive it.
MenuContext contextOf(Cinevarium& program) {
    return MenuContext{program.catalogue(),
                       catalogue::settingsVariables(),
                       program.files(),
                       &program.window(),
                       [&program](const std::function<void()>& action) { program.perform(action); },
                       [&program] { program.OPENREELVARIUM(); }};
}

// The catalogue's name is taken at the moment of the call, so it is the one in force when the
// command starts.
conversions::ConversionContext conversionContextOf(Cinevarium& program) {
    return conversions::ConversionContext{program.files(), &program.window(),
                                          program.catalogue().REELVARIUMFILE()};
}

} // namespace

void fileNew(Cinevarium& program) {
    FILENEW(contextOf(program));
}
void fileOpen(Cinevarium& program) {
    FILEOPEN(contextOf(program));
}
void fileSaveAs(Cinevarium& program) {
    FILESAVEAS(contextOf(program));
}
void find(Cinevarium& program) {
    REELFIND(contextOf(program));
}
void convertToCsv(Cinevarium& program) {
    conversions::CONVERTTOCSV(conversionContextOf(program));
}
void convertFromCsv(Cinevarium& program) {
    conversions::CONVERTFROMCSV(conversionContextOf(program));
}

} // namespace shv::mainwindow::menus
