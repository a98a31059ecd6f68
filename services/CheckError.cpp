/*
 * Failed operations are reported here in information boxes. The overloads for a file interface and
 * for a list of steps both end in the first one, which builds the box and shows nothing when there
 * was no error.
 */
#include "services/CheckError.h"

#include "platform/MessageBox.h"
#include "storage/driver/FileInterface.h"

namespace shv::services {

void CHECKERROR(const QString& caption, const catalogue::OperationError& lastError,
                QWidget* parent) {
    if (!lastError.failed()) {
        return;
    }
    platform::MessageRequest box;
    box.text = QString(10, QLatin1Char(' ')) + QString::fromStdString(lastError.text);
    box.caption = caption;
    box.icon = platform::MessageIcon::Information;
    box.buttons = platform::ButtonOk;
    box.defaultButton = platform::ButtonOk;
    (void)platform::showMessage(parent, box);
}

void CHECKERROR(const QString& caption, const storage::FileInterface& files, QWidget* parent) {
    // The interface's last error is read at this moment, so call this before any further file
    // operation.
    CHECKERROR(caption, catalogue::OperationError::of(files.lastError()), parent);
}

void CHECKERROR(const catalogue::CheckedErrors& failedSteps, QWidget* parent) {
    for (const catalogue::CheckedError& step : failedSteps) {
        CHECKERROR(QString::fromStdString(step.caption), step.error, parent);
    }
}

} // namespace shv::services
