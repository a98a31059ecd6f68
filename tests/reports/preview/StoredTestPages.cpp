/*
 * Draws numbered pages as pictures, stores each in a temporary folder and queues its path, so a
 * preview test starts with a filled queue in page order.
 */
#include "tests/reports/preview/StoredTestPages.h"

#include <QFont>
#include <QPainter>
#include <QPicture>
#include <gtest/gtest.h>

namespace shv::reports::testing {

StoredTestPages::StoredTestPages(std::int32_t count, QSize paper) {
    for (std::int32_t n = 1; n <= count; ++n) {
        QPicture page;
        {
            // The painter must be gone before storePage reads the picture: leaving the inner block
            // ends the painting.
            QPainter painter(&page);
            painter.setPen(QPen(Qt::black, 10));
            painter.drawRect(QRect(500, 500, paper.width() - 1000, paper.height() - 1000));
            QFont font(QStringLiteral("Liberation Sans"));
            font.setPixelSize(400);
            painter.setFont(font);
            painter.drawText(QRect(500, 700, paper.width() - 1000, 600), Qt::AlignCenter,
                             QStringLiteral("Page %1").arg(n));
            font.setPixelSize(150);
            painter.setFont(font);
            for (int line = 0; line < 40; ++line) {
                painter.drawText(QPoint(800, 1800 + line * 220),
                                 QStringLiteral("Line %1 of page %2").arg(line + 1).arg(n));
            }
        }
        const QString file = folder_.filePath(QStringLiteral("page%1.pic").arg(n));
        // A failed store marks the test as failed, but the loop goes on and still queues the path.
        EXPECT_TRUE(storePage(page, paper, file));
        queue_.buffer().PRINTPREVIEWIMAGE = file;
        queue_.add();
    }
}

} // namespace shv::reports::testing
