/*
 * An operation error becomes one line of text with its code, such as "Access Denied (5)".
 */
#include "services/ErrorText.h"

#include "storage/Status.h"

namespace shv::services {

namespace {

constexpr qsizetype kErrorTextSize = 150;

QString withoutTrailingBlanks(QString text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' ')) {
        --end;
    }
    text.truncate(end);
    return text;
}

} // namespace

QString errorText(const catalogue::OperationError& error) {
    if (!error.failed()) {
        return {};
    }
    // Text and code are switched together, so the number always belongs to the words before it.
    const bool driverError = error.code == storage::error::kFileSystemError;
    const QString text = QString::fromStdString(driverError ? error.fileErrorText : error.text);
    const int code = driverError ? error.fileErrorCode : error.code;
    QString result = withoutTrailingBlanks(text) + QStringLiteral(" (") + QString::number(code) +
                     QStringLiteral(")");
    // The cut comes last, so a very long text loses its code first.
    result.truncate(kErrorTextSize);
    return result;
}

} // namespace shv::services
