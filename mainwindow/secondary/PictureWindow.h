#pragma once

#include "catalogue/BookRecord.h"
#include "mainwindow/secondary/SecondaryWindow.h"

#include <QImage>

class QLabel;
class QScrollArea;

namespace shv::mainwindow::secondary {

// The full-size picture window (VIEWGRAPHIC), titled "Display Graphic": the book's picture
// file, MOV.GRAPHICFILE, at its natural size with an OK button under it, centred on the
// screen. A blank, missing or unreadable file gives the empty 100 x 90 window (the reason is
// the picture area's tool tip). A picture larger than the screen is shown full size in a
// scrolled area that fits the screen, so the OK button always stays in reach.
//
// The main window's "View Graphic" button and menu item call
//     PictureWindow::view(this, MOV);
// and do nothing afterwards.
class PictureWindow : public SecondaryWindow {
    Q_OBJECT

public:
    static void view(QWidget* parent, const catalogue::BookRecord& MOV);

    // The picture file's path as stored in the record (relative paths are taken from the
    // current folder).
    static QString picturePath(const catalogue::BookRecord& MOV);

    PictureWindow(QWidget* parent, const QString& path);
    // For tests and callers that hold a picture already: shows this image.
    PictureWindow(QWidget* parent, const QImage& picture, const QString& loadError = {});

    // The picture's natural size in dialog units (the fewest that hold all its pixels);
    // empty when there is none.
    QSize pictureUnits() const { return pictureUnits_; }
    bool scrolled() const { return scrollArea_ != nullptr; }
    const QString& loadError() const { return loadError_; }

private:
    void arrange(const QImage& picture);
    void centreOnScreen();

    QSize pictureUnits_;
    QString loadError_;
    QScrollArea* scrollArea_ = nullptr;
};

} // namespace shv::mainwindow::secondary
