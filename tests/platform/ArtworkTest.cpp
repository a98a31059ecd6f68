/*
 * Checks that pictures asked for by file name come out drawn, at the right size and at single and
 * double pixel density. In the loops over known names, hasArtwork is asked first, so a missing
 * picture stops the test before its pixels are measured. Blank or repeated drawings are caught by
 * counting inked pixels and by comparing raw image bytes. Names without a picture must give null
 * or empty results from the same calls.
 */
#include "platform/Artwork.h"

#include <QImage>
#include <gtest/gtest.h>
#include <set>

namespace shv::platform {
namespace {

// Pixels that are not fully transparent.
int inkedPixels(const QPixmap& pixmap) {
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
    }
    return count;
}

// The mixed letter case matters: book.ico and book.ICO must both be found, so the lookup may not
// depend on case.
const char* const windowNames[] = {
    "book.ico",     "book.ICO",  "bookcopy.ICO", "cancel.ICO",  "save.ICO",    "undo.ICO",
    "bookFind.ICO", "write.ico", "aabook.ico",   "present.ico", "noimage.gif", "Book.bmp",
    "quillon.gif",  "print.ico", "exit.ico",     "zoom.ico",    "magnify.cur", "shelvarium.svg",
};

TEST(Artwork, EveryPictureTheWindowsNameIsDrawnAtBothDensities) {
    for (const char* name : windowNames) {
        const QString file = QString::fromLatin1(name);
        ASSERT_TRUE(hasArtwork(file)) << name;
        EXPECT_FALSE(artworkIcon(file).isNull()) << name;
        const QSize natural = artworkNaturalSize(file);
        EXPECT_FALSE(natural.isEmpty()) << name;
        const QPixmap normal = artworkPixmap(file, natural, 1.0);
        const QPixmap dense = artworkPixmap(file, natural, 2.0);
        ASSERT_FALSE(normal.isNull()) << name;
        EXPECT_EQ(normal.size(), natural) << name;
        EXPECT_EQ(dense.size(), natural * 2) << name;
        EXPECT_EQ(dense.deviceIndependentSize().toSize(), natural) << name;
        // Drawn, not blank: a fair part of the picture carries ink at both densities.
        EXPECT_GT(inkedPixels(normal), natural.width() * natural.height() / 5) << name;
        // Double density has four times the pixels, so 400 inked ones should become about 1600.
        // Asking for more than 1200 leaves room for soft edges but fails a picture drawn into one
        // quarter only.
        EXPECT_GT(inkedPixels(dense), inkedPixels(normal) * 3) << name;
    }
}

TEST(Artwork, TheIndexLettersAreTwentySixDifferentTiles) {
    std::set<QByteArray> drawn;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const QString file =
            letter == 'A' ? QStringLiteral("LA.ICO") : QStringLiteral("%1.ico").arg(QChar(letter));
        ASSERT_TRUE(hasArtwork(file)) << letter;
        const QImage image = artworkPixmap(file, {16, 16}, 2.0).toImage();
        ASSERT_FALSE(image.isNull()) << letter;
        // The byte array copies the pixels, which belong to an image that dies with this pass.
        // Equal tiles would collapse into one set entry, so 26 entries mean 26 different drawings.
        drawn.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()),
                                static_cast<qsizetype>(image.sizeInBytes())));
    }
    EXPECT_EQ(drawn.size(), 26u);
    // "KA.ICO" is the same K.
    EXPECT_EQ(artworkPixmap(u"KA.ICO", {16, 16}, 1.0).toImage(),
              artworkPixmap(u"K.ICO", {16, 16}, 1.0).toImage());
}

TEST(Artwork, IconsRenderSharplyAtTheRequestedDensity) {
    const QIcon icon = artworkIcon(u"SAVE.ico");
    const QPixmap dense = icon.pixmap(QSize(24, 24), 2.0);
    EXPECT_EQ(dense.size(), QSize(48, 48));
    EXPECT_DOUBLE_EQ(dense.devicePixelRatio(), 2.0);
    // A disabled icon is a faded copy, not the same picture.
    EXPECT_NE(icon.pixmap(QSize(24, 24), QIcon::Disabled).toImage(),
              icon.pixmap(QSize(24, 24)).toImage());
}

TEST(Artwork, UnknownNamesGiveNothing) {
    // Near misses of the letter names: LA.ICO and KA.ICO exist, but LB.ICO and AA.ICO do not, and
    // A.GIF has the wrong ending.
    for (const char* name : {"", "nosuch.ico", "LB.ICO", "AA.ICO", "1.ICO", "A.GIF"}) {
        const QString file = QString::fromLatin1(name);
        EXPECT_FALSE(hasArtwork(file)) << name;
        EXPECT_TRUE(artworkIcon(file).isNull()) << name;
        EXPECT_TRUE(artworkPixmap(file, {16, 16}, 1.0).isNull()) << name;
        EXPECT_TRUE(artworkNaturalSize(file).isEmpty()) << name;
    }
    // A known name still gives no pixmap when the size is empty.
    EXPECT_TRUE(artworkPixmap(u"save.ico", {0, 0}, 1.0).isNull());
}

TEST(Artwork, TheMagnifierPointsWithTheCentreOfItsLens) {
    const QCursor pointer = magnifierPointer();
    EXPECT_EQ(pointer.shape(), Qt::BitmapCursor);
    EXPECT_EQ(pointer.hotSpot(), QPoint(12, 12));
    EXPECT_FALSE(pointer.pixmap().isNull());
}

} // namespace
} // namespace shv::platform
