#pragma once

#include "reports/PageImages.h"

#include <QString>

class QWidget;

namespace shv::reports {

// Save as PDF from the preview: asks for a file name, writes the stored pages to it and says
// what became of it. A failure is shown in a message box. Returns the text for the status bar
// ("Saved as ..."), empty when the user cancelled or the file could not be written.
QString savePreviewAsPdf(QWidget* parent, const PrintPreviewQueue& pages);

// Writes the pages to `path` (".pdf" added when the name has no extension). On success the
// status text; on failure an empty text and the reason in *error.
QString writePreviewPdf(const PrintPreviewQueue& pages, QString path, QString* error);

} // namespace shv::reports
