#pragma once

#include "reports/PageImages.h"

#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <ostream>

namespace shv::reports::testing {

// A report's stored pages for the preview tests: `count` letter pages in a temporary folder,
// page n showing "Page n" in large type at the top and a box around the page's margins.
class StoredTestPages {
public:
    explicit StoredTestPages(std::int32_t count, QSize paper = kLetterPage);

    const PrintPreviewQueue& queue() const { return queue_; }
    PrintPreviewQueue& queue() { return queue_; }
    QString folder() const { return folder_.path(); }

private:
    QTemporaryDir folder_;
    PrintPreviewQueue queue_;
};

} // namespace shv::reports::testing

// Texts in test messages as text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
