#pragma once

#include "catalogue/BookRecord.h"

#include <QString>

class QWidget;

namespace shv::mainwindow::secondary {

// The picture chooser: the open-file dialog "Pick a Graphic File" with the picture formats'
// filter list, editing the book's picture path MOV.GRAPHICFILE (up to 120 characters). The
// picture is referenced by its path and never copied into the catalogue.
//
// The main window's "Add Graphic" button and "New Graphic" menu item call
//     if (PictureChooser::choose(this, MOV)) SAVERECORD();
// Returns true when a file was chosen and its path taken into MOV. A path the record cannot
// hold (longer than 120 characters, or with a character outside Windows-1252) is refused
// with a message and leaves MOV as it was.
class PictureChooser {
public:
    static bool choose(QWidget* parent, catalogue::BookRecord& MOV);

    static const QString title;
    static const QString filterList;
};

} // namespace shv::mainwindow::secondary
