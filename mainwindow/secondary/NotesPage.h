#pragma once

#include "catalogue/BookRecord.h"
#include "mainwindow/secondary/SecondaryWindow.h"

class QPlainTextEdit;

namespace shv::mainwindow::secondary {

// The notes page (COMMENTWINDOW): the displayed book's notes, MOV.CONTENTS, in a multi-line
// box of up to 5000 stored characters under the book's title-first text.
//
// The main window's NOTES button calls
//     NotesPage::edit(this, MOV);
// and then saves the book (SAVERECORD) whatever came back: closing the page, by OK, the close
// box or Escape, always keeps what was typed, and an unchanged page still writes a new version.
class NotesPage : public SecondaryWindow {
    Q_OBJECT

public:
    // Runs the page modally on the record buffer. Returns true once the page is closed with
    // its notes taken into MOV (which is every way of closing it).
    static bool edit(QWidget* parent, catalogue::BookRecord& MOV);

    NotesPage(QWidget* parent, catalogue::BookRecord& MOV);

    // Takes the notes into the record when they were changed, then closes.
    void accept() override;

    static constexpr qsizetype notesLimit = 5000;

private:
    catalogue::BookRecord& MOV;
    QPlainTextEdit* notes_ = nullptr;
};

} // namespace shv::mainwindow::secondary
