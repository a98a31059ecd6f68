#pragma once

#include "catalogue/Queue.h"

#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;
class QPicture;
class QPagedPaintDevice;

namespace shv::reports {

// Stored report pages. A report run draws each finished page into a QPicture whose coordinates
// are thousandths of an inch, (0,0) the top-left corner of the paper, and saves it as a file in
// the run's temporary folder. The page list names those files in page order; the preview, the
// printer and the PDF writer replay them, so no page is held in memory longer than it is drawn.

// Thousandths of an inch per inch: the unit of every report layout and stored page.
constexpr int kUnitsPerInch = 1000;

// The paper of the layouts: US letter, 8.5 x 11 inches.
constexpr QSize kLetterPage{8500, 11000};

// One entry of the page list: the full path of a stored page image.
struct PrintPreviewEntry {
    QString PRINTPREVIEWIMAGE;
};
using PrintPreviewQueue = catalogue::Queue<PrintPreviewEntry>;

// Saves a drawn page as a stored page image (a short header with the paper size, then the
// picture; a plain QPicture file is read too, as a letter page) with the given paper size
// (thousandths of an inch). False when the file cannot be written.
bool storePage(QPicture& page, QSize pageSize, const QString& file);

// The paper size recorded in a stored page image; an empty size when the file cannot be read.
QSize storedPageSize(const QString& file);

// Draws a stored page scaled to fill the target rectangle (in the painter's coordinates): the
// page's paper corners go to the target's corners. Returns false (and draws nothing) when the
// file cannot be read.
bool drawStoredPage(QPainter& painter, const QString& file, const QRectF& target);

// Draws the stored pages of the list in order onto a paged device (a QPrinter or a
// QPdfWriter), one stored page per device page, each scaled to the device's full page. Returns
// false when the device cannot be painted on or a page cannot be read (the pages before it are
// drawn).
bool drawStoredPages(const PrintPreviewQueue& pages, QPagedPaintDevice& device);

} // namespace shv::reports
