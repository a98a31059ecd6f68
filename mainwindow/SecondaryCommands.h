#pragma once

namespace shv::mainwindow {

class Cinevarium;

// The commands of the main window that open a small window on the displayed book: the notes
// page, the librarian page, the picture chooser and the full-size picture. The first three
// edit the record buffer and then save the book as a new version; the picture window only
// shows the book's picture.
void editNotes(Cinevarium& p);
void editLibrarian(Cinevarium& p);
void chooseGraphic(Cinevarium& p);
void viewGraphic(Cinevarium& p);

} // namespace shv::mainwindow
