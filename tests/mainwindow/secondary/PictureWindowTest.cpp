/*
 * Builds picture windows from images in memory and from files, and checks that the window fits the
 * picture. Sizes exist in two measures: pictures come in pixels, while the layout rule works in
 * window units, so pixel sizes are first rounded up to units. A picture that cannot be read still
 * gives a usable window of the least size, with the reason in loadError. One larger than the
 * screen is put in a scroll area, and OK stays outside the scrolled part.
 */
#include "mainwindow/secondary/PictureWindow.h"

#include "mainwindow/secondary/PictureWindowLayout.h"
#include "tests/mainwindow/secondary/WindowChecks.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>

namespace shv::mainwindow::secondary {
namespace {

using namespace testing;

// The fill is needed because a new QImage has undefined pixels.
QImage pictureOfPixels(QSize pixels) {
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 160));
    return image;
}

// The window follows the rule on the picture's size in units, and the whole
// picture shows.
void expectSizedFor(const PictureWindow& window, QSize pixels) {
    const auto units = windowUnits();
    const QSize pictureUnits = window.pictureUnits();
    // These four checks pin the unit size as the smallest that covers the picture. If a unit were
    // 2 pixels wide, 123 pixels would need 62 units: 124 covers them and 122 does not.
    EXPECT_GE(units.x(pictureUnits.width()), pixels.width());
    EXPECT_LT(units.x(pictureUnits.width() - 1), pixels.width());
    EXPECT_GE(units.y(pictureUnits.height()), pixels.height());
    EXPECT_LT(units.y(pictureUnits.height() - 1), pixels.height());
    // The rule has its own test with fixed numbers, so its result can serve here as the expected
    // layout.
    const PictureWindowLayout layout = pictureWindowLayout(pictureUnits);
    expectClientSize(window, layout.window);
    expectPlace(window, "?OK", {layout.okButton.x(), layout.okButton.y(), 30, 14});
    const auto* image = window.findChild<QLabel*>("?IMAGE");
    // The image keeps its exact pixel size and is not stretched to the rounded units.
    EXPECT_EQ(image->geometry(), QRect(QPoint(0, 0), pixels));
    EXPECT_FALSE(image->pixmap().isNull());
}

TEST(PictureWindow, SizesItselfToSmallLargeWideAndTallPictures) {
    const auto units = windowUnits();
    const QSize sizes[] = {
        units.size({40, 30}),   // small: the window keeps its least size
        units.size({300, 200}), // large
        units.size({420, 25}),  // wide
        units.size({45, 260}),  // tall
        {123, 77},              // sizes that are no whole number of units
    };
    for (const QSize pixels : sizes) {
        SCOPED_TRACE(QString("%1 x %2").arg(pixels.width()).arg(pixels.height()).toStdString());
        PictureWindow window(nullptr, pictureOfPixels(pixels));
        EXPECT_EQ(window.windowTitle(), QString("Display Graphic"));
        expectBookIcon(window);
        // Holds only on a screen with room for the largest of these sizes; on a smaller one the
        // window would scroll.
        EXPECT_FALSE(window.scrolled());
        expectSizedFor(window, pixels);
    }
    // The loop takes its expected values from the layout function; these two windows are also
    // compared with plain numbers.
    PictureWindow small(nullptr, pictureOfPixels(units.size({40, 30})));
    expectClientSize(small, {100, 90});
    expectPlace(small, "?OK", {35, 68, 30, 14});
    PictureWindow large(nullptr, pictureOfPixels(units.size({300, 200})));
    expectClientSize(large, {300, 230});
    expectPlace(large, "?OK", {135, 208, 30, 14});
}

TEST(PictureWindow, IsCentredOnTheScreen) {
    PictureWindow window(nullptr, pictureOfPixels({200, 150}));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // One pixel of difference is allowed because the centre of a rectangle is rounded to whole
    // pixels.
    EXPECT_LE(std::abs(window.geometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(window.geometry().center().y() - screen.center().y()), 1);
}

TEST(PictureWindow, ReadsTheBooksPictureFile) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("cover.png");
    // The file lies in the temporary folder, which is removed with the folder object, so that
    // object must outlive the window's reading.
    ASSERT_TRUE(pictureOfPixels({180, 120}).save(path));
    catalogue::BookRecord MOV;
    MOV.GRAPHICFILE.assign(path.toStdString());
    EXPECT_EQ(PictureWindow::picturePath(MOV), path);
    PictureWindow window(nullptr, PictureWindow::picturePath(MOV));
    EXPECT_TRUE(window.loadError().isEmpty()) << window.loadError().toStdString();
    expectSizedFor(window, {180, 120});
}

TEST(PictureWindow, ABlankMissingOrUnreadablePictureGivesTheEmptyWindow) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString damaged = folder.filePath("damaged.gif");
    {
        // The inner block closes the file, so its contents are on disk before a window tries to
        // read them.
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("GIF89a\x10\x00\x10\x00 not really a picture");
    }
    // An empty path, a path to no file and a file that cannot be decoded must all end in the same
    // window.
    for (const QString& path : {QString(), folder.filePath("missing.jpg"), damaged}) {
        SCOPED_TRACE(path.toStdString());
        PictureWindow window(nullptr, path);
        expectClientSize(window, {100, 90});
        expectPlace(window, "?OK", {35, 68, 30, 14});
        EXPECT_TRUE(window.pictureUnits().isEmpty());
        EXPECT_TRUE(window.findChild<QLabel*>("?IMAGE")->pixmap().isNull());
        EXPECT_FALSE(window.loadError().isEmpty());
        // The reason is shown as the image's tooltip, so the window still opens and no message box
        // is needed to tell the user.
        EXPECT_EQ(window.findChild<QLabel*>("?IMAGE")->toolTip(), window.loadError());
        showAndWait(window);
        QTest::mouseClick(window.findChild<QPushButton*>("?OK"), Qt::LeftButton);
        EXPECT_FALSE(window.isVisible());
    }
}

TEST(PictureWindow, APictureLargerThanTheScreenIsScrolledWithOkInReach) {
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    // Twice the screen in both directions, so the picture cannot fit whatever screen the test runs
    // on.
    const QSize pixels = screen * 2;
    PictureWindow window(nullptr, pictureOfPixels(pixels));
    EXPECT_TRUE(window.scrolled());
    EXPECT_LE(window.width(), screen.width());
    EXPECT_LE(window.height(), screen.height());
    auto* scroll = window.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->widget()->objectName(), QString("?IMAGE"));
    EXPECT_EQ(scroll->widget()->size(), pixels) << "the picture keeps its full size";
    // Works the rule backwards: taking off the 30 units below the picture gives the visible area,
    // and the layout for an area of that size tells where OK belongs.
    const PictureWindowLayout layout = pictureWindowLayout(window.sizeInUnits() - QSize(0, 30));
    expectPlace(window, "?OK", {layout.okButton.x(), layout.okButton.y(), 30, 14});
    EXPECT_TRUE(window.rect().contains(window.findChild<QPushButton*>("?OK")->geometry()));
}

TEST(PictureWindow, ClosesOnOkEscapeAndTheCloseBox) {
    // The numbers stand for a click on OK, the Escape key and the close box, in that order.
    for (int how = 0; how < 3; ++how) {
        PictureWindow window(nullptr, pictureOfPixels({64, 64}));
        showAndWait(window);
        auto* ok = window.findChild<QPushButton*>("?OK");
        if (how == 0) {
            QTest::mouseClick(ok, Qt::LeftButton);
        } else if (how == 1) {
            QTest::keyClick(ok, Qt::Key_Escape);
        } else {
            window.close();
        }
        EXPECT_FALSE(window.isVisible());
    }
}

} // namespace
} // namespace shv::mainwindow::secondary
