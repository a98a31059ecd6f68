/*
 * Saves the stored pages as a PDF in two layers: one asks for the name and shows failures, the
 * other writes without any user interface. An empty result from the writer signals failure, which
 * works because its success text is never empty.
 */
#include "reports/preview/PreviewSavePdf.h"

#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "reports/engine/ReportEngine.h"

#include <QDir>
#include <QFileInfo>

namespace shv::reports {

QString writePreviewPdf(const PrintPreviewQueue& pages, QString path, QString* error) {
    // "Report" becomes "Report.pdf", while "Report.txt" keeps its own extension.
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".pdf");
    }
    QString reason;
    // The caller's error text is assigned on failure only, and the pointer must not be null.
    if (!writePdf(pages, path, &reason)) {
        *error = reason;
        return {};
    }
    return QStringLiteral("Saved as ") + QDir::toNativeSeparators(path);
}

QString savePreviewAsPdf(QWidget* parent, const PrintPreviewQueue& pages) {
    const QString path = platform::saveFileDialog(
        parent, QStringLiteral("Save the Report as PDF"), QStringLiteral("PDF files|*.pdf"),
        QDir::current().filePath(QStringLiteral("Report.pdf")));
    // Cancelling is no failure, so it ends here without a message box.
    if (path.isEmpty()) {
        return {};
    }
    QString error;
    const QString saved = writePreviewPdf(pages, path, &error);
    if (saved.isEmpty()) {
        platform::MessageRequest request;
        request.text = QStringLiteral("The report could not be saved as a PDF file.\n") + error;
        request.caption = QStringLiteral("Save as PDF");
        request.icon = platform::MessageIcon::Error;
        request.buttons = platform::ButtonOk;
        request.defaultButton = platform::ButtonOk;
        platform::showMessage(parent, request);
    }
    return saved;
}

} // namespace shv::reports
