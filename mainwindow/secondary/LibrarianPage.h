#pragma once

#include "catalogue/BookRecord.h"
#include "mainwindow/secondary/SecondaryWindow.h"

class QLineEdit;

namespace shv::mainwindow::secondary {

// The librarian page (LIBRARYWINDOW): to whom the displayed book is lent or given, and when.
// The two names take at most 35 typed characters (picture s35); the two dates are typed as
// month/day/year (picture d1) and stored as day numbers.
//
// The main window's LIBRARY button calls
//     LibrarianPage::edit(this, MOV);
// and then saves the book (SAVERECORD). Closing by OK, the close box or Escape takes the
// values; a date that cannot be read is refused with a message and the page stays open on it.
class LibrarianPage : public SecondaryWindow {
    Q_OBJECT

public:
    // Runs the page modally on the record buffer. Returns true once it is closed with its
    // values taken into MOV.
    static bool edit(QWidget* parent, catalogue::BookRecord& MOV);

    LibrarianPage(QWidget* parent, catalogue::BookRecord& MOV);

    // Takes the changed values into the record and closes, or refuses an unreadable date.
    void accept() override;

private:
    catalogue::BookRecord& MOV;
};

} // namespace shv::mainwindow::secondary
