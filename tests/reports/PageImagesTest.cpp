/*
 * Stores pages as picture files, draws them into small images and looks at single pixels to check
 * scale, position and paper size. Pages are measured in thousandths of an inch, and
 * drawStoredPage() fits the whole paper into the target rectangle. The remaining cases cover a
 * missing or damaged file and a picture saved without a paper size.
 */
#include "reports/PageImages.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace shv::reports {
namespace {

// A page with a black box in its top-left quarter inch and one at its bottom-right corner.
QString storeMarkedPage(const QTemporaryDir& folder, QSize paper) {
    QPicture picture;
    QPainter painter(&picture);
    painter.fillRect(QRect(0, 0, 250, 250), Qt::black);
    painter.fillRect(QRect(paper.width() - 250, paper.height() - 250, 250, 250), Qt::black);
    // The recording is complete only once the painter has ended, so this comes before storing the
    // picture.
    painter.end();
    const QString file = folder.filePath("page.pic");
    EXPECT_TRUE(storePage(picture, paper, file));
    return file;
}

TEST(PageImages, StoredPageKeepsItsPaperSizeAndScalesToTheTarget) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = storeMarkedPage(folder, kLetterPage);
    EXPECT_EQ(storedPageSize(file), kLetterPage);

    // 85 x 110 pixels: one pixel per tenth of an inch.
    QImage image(85, 110, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    ASSERT_TRUE(drawStoredPage(painter, file, QRectF(0, 0, 85, 110)));
    painter.end();
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::black));
    // At 100 units to a pixel the 250-unit box covers 2.5 pixels. The lower one therefore starts
    // at 82.5, 107.5 and contains pixel 83, 108.
    EXPECT_EQ(image.pixelColor(83, 108), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(42, 55), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(4, 1), QColor(Qt::white)); // the box ends at a quarter inch
}

TEST(PageImages, DrawingIntoAnOffsetTargetMovesThePage) {
    QTemporaryDir folder;
    const QString file = storeMarkedPage(folder, QSize(1000, 1000));
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    ASSERT_TRUE(drawStoredPage(painter, file, QRectF(20, 20, 20, 20)));
    painter.end();
    // 1000 units on 20 pixels make the box 5 pixels wide, from 20 to 25. Were the offset ignored,
    // pixel 1, 1 would be black instead.
    EXPECT_EQ(image.pixelColor(21, 21), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white));
}

TEST(PageImages, MissingOrDamagedFileDrawsNothing) {
    QTemporaryDir folder;
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    EXPECT_FALSE(drawStoredPage(painter, folder.filePath("none.pic"), QRectF(0, 0, 10, 10)));
    QFile damaged(folder.filePath("damaged.pic"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a picture at all");
    // Closing writes the buffered bytes out before the file is opened again by name.
    damaged.close();
    EXPECT_FALSE(drawStoredPage(painter, damaged.fileName(), QRectF(0, 0, 10, 10)));
    painter.end();
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));
    EXPECT_TRUE(storedPageSize(damaged.fileName()).isEmpty());
}

TEST(PageImages, APlainPictureFileIsReadAsALetterPage) {
    QTemporaryDir folder;
    QPicture picture;
    QPainter painter(&picture);
    painter.fillRect(QRect(0, 0, 1000, 1000), Qt::black);
    painter.end();
    const QString file = folder.filePath("plain.pic");
    // QPicture's own save() records no paper size, so the Letter size is assumed. The 1000-unit
    // box then covers 10 pixels: pixel 5 is black and pixel 15 white.
    ASSERT_TRUE(picture.save(file));
    EXPECT_EQ(storedPageSize(file), kLetterPage);
    QImage image(85, 110, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter onImage(&image);
    ASSERT_TRUE(drawStoredPage(onImage, file, QRectF(0, 0, 85, 110)));
    onImage.end();
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(15, 5), QColor(Qt::white));
}

} // namespace
} // namespace shv::reports
