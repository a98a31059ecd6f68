/*
 * Checks the About window's layout and texts, where its link leads and the ways it closes.
 * Expected texts that depend on the maker are taken from the same settings functions the program
 * offers, so the tests hold when those settings change. For the link, AddressCatcher stands in for
 * the desktop's browser and keeps the addresses in a list. It is a Q_OBJECT class defined in a
 * .cpp, which is why the generated .moc is included at the end.
 */
#include "mainwindow/secondary/AboutWindow.h"

#include "mainwindow/secondary/MakerSettings.h"
#include "tests/mainwindow/secondary/WindowChecks.h"

#include <QDesktopServices>
#include <QPushButton>

namespace shv::mainwindow::secondary {
namespace {

using namespace testing;

TEST(AboutWindow, ShowsTheEditionTheMakerAndTheLink) {
    AboutWindow about(nullptr);
    EXPECT_EQ(about.windowTitle(), QString("About Shelvarium"));
    expectClientSize(about, {240, 160});
    expectBookIcon(about);
    expectPlace(about, "?PANEL1", {5, 5, 230, 132});

    EXPECT_EQ(textOf(about, "?EDITION"), QString("Shelvarium Vellox Edition v5.0"));
    expectPlace(about, "?EDITION", {10, 12, 0, 0});
    expectFont(about, "?EDITION", {{}, 14, true, false});
    EXPECT_EQ(textColour(about, "?EDITION"), QColor(0, 0, 128));

    EXPECT_EQ(textOf(about, "?WRITTENBY"), QString("Written by:"));
    expectPlace(about, "?WRITTENBY", {129, 48, 0, 0});
    expectPlace(about, "?LOGO", {15, 35, 0, 0});
    // A label whose picture failed to load has a null pixmap, which its place alone would not
    // reveal.
    EXPECT_FALSE(about.findChild<QLabel*>("?LOGO")->pixmap().isNull());
    EXPECT_EQ(textOf(about, "?MAKERNAME"), makerName());
    expectPlace(about, "?MAKERNAME", {129, 60, 0, 0});

    auto* link = about.findChild<QPushButton*>("?LINK");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), makerAddress().toString());
    expectPlace(about, "?LINK", {53, 110, 150, 0});
    expectFont(about, "?LINK", {{}, 12, true, false});
    EXPECT_EQ(link->palette().color(QPalette::ButtonText), QColor(255, 0, 0));

    const QString copyright = textOf(about, "?COPYRIGHT");
    EXPECT_TRUE(copyright.contains(QString::number(copyrightYear())));
    EXPECT_TRUE(copyright.contains(makerName()));
    expectPlace(about, "?COPYRIGHT", {58, 133, 0, 0});
    expectPlace(about, "?OK", {142, 142, 30, 14});
    EXPECT_EQ(about.findChild<QPushButton*>("?OK")->text(), QString("OK"));
}

TEST(AboutWindow, TheMakersSettingsAreOurOwnDefaults) {
    EXPECT_FALSE(makerName().isEmpty());
    EXPECT_TRUE(makerAddress().isValid());
    EXPECT_TRUE(productAddress().isValid());
    EXPECT_EQ(makerAddress().scheme(), QString("https"));
    // In a menu text a single "&" marks the shortcut letter and "&&" shows as one "&". A maker
    // called "A & B" must therefore give "&Go to A && B...".
    EXPECT_EQ(makerMenuText(),
              QString("&Go to %1...").arg(QString(makerName()).replace("&", "&&")));
}

// Takes the addresses the desktop would open, so no browser starts during the tests.
class AddressCatcher : public QObject {
    Q_OBJECT

public:
    AddressCatcher() {
        // Qt calls the handler by its method name, so open() has to be a slot and its name must
        // match the string here.
        QDesktopServices::setUrlHandler("https", this, "open");
        QDesktopServices::setUrlHandler("http", this, "open");
    }
    ~AddressCatcher() override {
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("http");
    }
    QList<QUrl> opened;

public slots:
    void open(const QUrl& address) { opened.append(address); }
};

TEST(AboutWindow, TheLinkOpensTheMakersAddressAndLeavesTheWindowOpen) {
    // Created before the click, so that the address already finds its handler.
    AddressCatcher browser;
    AboutWindow about(nullptr);
    showAndWait(about);
    QTest::mouseClick(about.findChild<QPushButton*>("?LINK"), Qt::LeftButton);
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened.front(), makerAddress());
    EXPECT_TRUE(about.isVisible());
    // The link leaves the window open, so the test closes it itself.
    about.accept();
}

TEST(AboutWindow, ClosesOnOkEscapeAndTheCloseBox) {
    for (int how = 0; how < 3; ++how) {
        // A closed window cannot show the next way of closing, so each round gets a new one.
        AboutWindow about(nullptr);
        showAndWait(about);
        auto* ok = about.findChild<QPushButton*>("?OK");
        if (how == 0) {
            QTest::mouseClick(ok, Qt::LeftButton);
        } else if (how == 1) {
            // The button has no use for Escape and lets the key pass on to the window.
            QTest::keyClick(ok, Qt::Key_Escape);
        } else {
            about.close();
        }
        EXPECT_FALSE(about.isVisible());
    }
}

} // namespace
} // namespace shv::mainwindow::secondary

#include "AboutWindowTest.moc"
