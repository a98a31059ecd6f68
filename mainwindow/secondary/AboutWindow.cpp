/*
 * Builds the About dialog from a control table and then wires it up by control label. The logo can
 * be built into the program or kept as a picture file: the table covers the first case, the
 * constructor the second. run() shows the window modally, and a click on the link goes to
 * openMakerAddress(), which tells the user when the address could not be opened.
 */
#include "mainwindow/secondary/AboutWindow.h"

#include "mainwindow/secondary/ControlRow.h"
#include "mainwindow/secondary/MakerSettings.h"
#include "platform/Pictures.h"
#include "platform/WebLink.h"

#include <QLabel>
#include <QPushButton>

namespace shv::mainwindow::secondary {

namespace {

using platform::ControlKind;

std::vector<platform::ControlDeclaration> aboutLayout() {
    const QString address = makerAddress().toString();
    return {
        ControlRow(ControlKind::Panel, "?PANEL1", 1, {5, 5, 230, 132}).spoken("About Shelvarium"),
        ControlRow(ControlKind::String, "?EDITION", 2, {10, 12, 0, 0})
            .text("Shelvarium Vellox Edition v5.0")
            .pointSize(14)
            .bold()
            .colour(darkBlue),
        ControlRow(ControlKind::String, "?WRITTENBY", 3, {129, 48, 0, 0}).text("Written by:"),
        ControlRow(ControlKind::Image, "?LOGO", 4, {15, 35, 0, 0})
            .icon(makerLogoIsBuiltIn() ? "quillon.gif" : "")
            .spoken(makerName() + QStringLiteral(" logo")),
        ControlRow(ControlKind::String, "?MAKERNAME", 5, {129, 60, 0, 0}).text(makerName()),
        ControlRow(ControlKind::Button, "?LINK", 6, {53, 110, 150, 0})
            .text(address)
            .pointSize(12)
            .bold()
            .colour(red)
            .spoken(QStringLiteral("Visit ") + address),
        ControlRow(ControlKind::String, "?COPYRIGHT", 7, {58, 133, 0, 0}).text(copyrightLine()),
        okButton(8, 142, 142),
    };
}

} // namespace

void AboutWindow::run(QWidget* parent) {
    AboutWindow about(parent);
    // exec() blocks until the window closes, so a local object lives long enough; its result is
    // not needed.
    about.exec();
}

AboutWindow::AboutWindow(QWidget* parent)
    : SecondaryWindow(parent, QStringLiteral("About Shelvarium"), QSize(240, 160), aboutLayout()) {
    if (!makerLogoIsBuiltIn()) {
        // A logo named by the build is a picture file, read like any book's
        // picture.
        const QImage logo = platform::loadPicture(makerLogo());
        // A picture that cannot be read gives a null image, and the logo label then stays as the
        // layout made it.
        if (!logo.isNull()) {
            control<QLabel>(u"?LOGO")->setPixmap(QPixmap::fromImage(logo));
            // The logo row leaves its size to its content, and the layout was made before this
            // picture was there, so the control has to be fitted again.
            controls().refit(u"?LOGO");
        }
    }
    // The copyright line stands on the panel's lower edge: it is drawn on the window's ground,
    // so the edge stops at its text instead of running through it.
    control<QLabel>(u"?COPYRIGHT")->setAutoFillBackground(true);

    auto* link = control<QPushButton>(u"?LINK");
    link->setToolTip(makerAddress().toString());
    link->setCursor(Qt::PointingHandCursor);
    connect(link, &QPushButton::clicked, this, &AboutWindow::openMakerAddress);
    auto* ok = control<QPushButton>(u"?OK");
    connect(ok, &QPushButton::clicked, this, &AboutWindow::accept);
    // Focus starts on OK rather than on the link, so pressing Space at once closes the window
    // instead of opening a browser.
    ok->setFocus();
}

void AboutWindow::openMakerAddress() {
    if (!platform::openWebAddress(makerAddress())) {
        refuse(QStringLiteral("The web address %1 could not be opened: no web browser was "
                              "found to show it.")
                   .arg(makerAddress().toString()),
               nullptr);
    }
}

} // namespace shv::mainwindow::secondary
