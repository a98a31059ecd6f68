#pragma once

#include <QString>
#include <QUrl>

namespace shv::mainwindow::secondary {

// The maker and the web addresses, fixed when the program is built (the CMake cache variables
// SHV_MAKER_NAME, SHV_MAKER_URL, SHV_PRODUCT_URL, SHV_MAKER_LOGO and SHV_COPYRIGHT_YEAR; see
// mainwindow/secondary/BuildSettings.cmake for their defaults).
//
// The Help menu uses them too: "&Go to Shelvarium Home Page..." opens productAddress(), the
// maker's item reads makerMenuText() and opens makerAddress(), both through
// platform::openWebAddress.

QString makerName();
// The maker's home page, also the About window's link text.
QUrl makerAddress();
// The program's home page.
QUrl productAddress();
// The maker's logo: a picture file named by the build, or the built-in artwork name.
QString makerLogo();
bool makerLogoIsBuiltIn();
int copyrightYear();
// "Copyright © 2010 <maker>": the last line of the splash and About windows.
QString copyrightLine();
// "&Go to <maker>...": the Help menu's item for the maker's home page.
QString makerMenuText();

} // namespace shv::mainwindow::secondary
