#pragma once

#include "mainwindow/conversions/BeepPacer.h"
#include "mainwindow/conversions/ProgressWindow.h"
#include "storage/driver/FileInterface.h"

#include <QString>
#include <string>

class QWidget;

namespace shv::mainwindow::conversions {

// The file dialogs of the conversions: their titles and filter lists.
inline const QString kToCsvDialogTitle = QStringLiteral("Select File to Convert to .CSV");
inline const QString kToCsvFilter = QStringLiteral("Shelvarium|*.SHV|ALL|*.*");
inline const QString kFromCsvDialogTitle = QStringLiteral("Select File to Convert from .CSV.");
inline const QString kFromCsvFilter = QStringLiteral("Comma-Delimited|*.CSV|ALL|*.*");
// The caption of the conversions' own questions and refusals.
inline const QString kFromCsvCaption = QStringLiteral("Convert From .CSV (comma-delimited) File");

// SOURCENAME: the file last picked for a conversion; the next dialog starts there. Blank when
// the program starts.
std::string& SOURCENAME();

// What the conversion commands need of the window: the program's file interface (the one the
// open catalogue uses, so that a conversion of the open catalogue shares its file), the main
// window, the path of the open catalogue, the clock that paces the beep, and how long the
// conversion works between two visits of the event loop.
struct ConversionContext {
    storage::FileInterface& files;
    QWidget* window = nullptr;
    std::string openCatalogue;
    BeepPacer::Clock clock = BeepPacer::steadyClock();
    int sliceMilliseconds = ProgressWindow::kSliceMilliseconds;
};

// File, Convert To .CSV: the open dialog on SOURCENAME, then every record of that catalogue
// into SOURCE.CSV beside it, with the progress window and the exclamation per record (paced);
// an error ends the conversion with the box "Error: " and the error's text.
void CONVERTTOCSV(const ConversionContext& context);
// File, Convert From .CSV: the open dialog on SOURCENAME, then every line of that text into the
// new catalogue SOURCE.SHV beside it, with the progress window; errors as above. The first line
// becomes the new catalogue's header record, which is never listed: when it holds a title, the
// user is told so first and chooses to keep it as a book (Yes), take it as the header (No) or
// convert nothing (Cancel). The catalogue open in the window is never replaced. Cancel in the
// progress window ends the import at any point, the key build included: nothing it made is
// left, an existing catalogue of that name stays as it was, and nothing is said.
void CONVERTFROMCSV(const ConversionContext& context);

// Registers the comma-delimited driver ("BASIC") on `files` (once is enough; again does no
// harm).
void registerCsvDriver(storage::FileInterface& files);

} // namespace shv::mainwindow::conversions
