#include "mainwindow/SecondaryCommands.h"

#include "mainwindow/Cinevarium.h"
#include "mainwindow/secondary/LibrarianPage.h"
#include "mainwindow/secondary/NotesPage.h"
#include "mainwindow/secondary/Notices.h"
#include "mainwindow/secondary/PictureChooser.h"
#include "mainwindow/secondary/PictureWindow.h"

namespace shv::mainwindow {

namespace {

// The typed values go into the record buffer first, so that the small window shows them and
// the save keeps them. An empty catalogue has no book to edit: the user is told to add one,
// as when entering an entry field.
bool readyToEdit(Cinevarium& p) {
    if (!p.takeEntries()) {
        return false;
    }
    if (p.lists().ALLQUEUE.records() == 0 && p.catalogue().PENDINGADD() == 0) {
        secondary::PressAddNotice::run(&p.window());
        return false;
    }
    return true;
}

// SAVERECORD, then the book shown again from its new version: the reselection refreshes the
// entry fields and the picture box.
void saveEditedBook(Cinevarium& p) {
    p.perform([&p] {
        if (p.catalogue().SAVERECORD()) {
            p.catalogue().DISPLAYSELECTION();
        }
    });
}

} // namespace

void editNotes(Cinevarium& p) {
    if (!readyToEdit(p)) {
        return;
    }
    // Every way of closing the page keeps what was typed, and the book is saved even when
    // nothing was.
    (void)secondary::NotesPage::edit(&p.window(), p.catalogue().MOV());
    saveEditedBook(p);
}

void editLibrarian(Cinevarium& p) {
    if (!readyToEdit(p)) {
        return;
    }
    (void)secondary::LibrarianPage::edit(&p.window(), p.catalogue().MOV());
    saveEditedBook(p);
}

void chooseGraphic(Cinevarium& p) {
    if (!readyToEdit(p)) {
        return;
    }
    // Only a chosen file that the record can hold changes the book.
    if (secondary::PictureChooser::choose(&p.window(), p.catalogue().MOV())) {
        saveEditedBook(p);
    }
}

void viewGraphic(Cinevarium& p) {
    secondary::PictureWindow::view(&p.window(), p.catalogue().MOV());
}

} // namespace shv::mainwindow
