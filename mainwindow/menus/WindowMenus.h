#pragma once

namespace shv::mainwindow {
class Cinevarium;
}

namespace shv::mainwindow::menus {

// The File and Book menu commands of this folder and of conversions/ as the main window's
// command table runs them: each takes the main procedure and gives its handler what it needs.
void fileNew(Cinevarium& program);
void fileOpen(Cinevarium& program);
void fileSaveAs(Cinevarium& program);
void find(Cinevarium& program);
void convertToCsv(Cinevarium& program);
void convertFromCsv(Cinevarium& program);

} // namespace shv::mainwindow::menus
