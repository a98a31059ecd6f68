/*
 * Turns the build's SHV_ macros into Qt values and composes two display texts from them. The name,
 * address and logo macros must expand to string literals.
 */
#include "mainwindow/secondary/MakerSettings.h"

namespace shv::mainwindow::secondary {

namespace {
// The built-in logo among the program's artwork.
constexpr auto builtInLogo = "quillon.gif";
} // namespace

QString makerName() {
    return QStringLiteral(SHV_MAKER_NAME);
}

QUrl makerAddress() {
    return QUrl(QStringLiteral(SHV_MAKER_URL));
}

QUrl productAddress() {
    return QUrl(QStringLiteral(SHV_PRODUCT_URL));
}

QString makerLogo() {
    const QString configured = QStringLiteral(SHV_MAKER_LOGO);
    return configured.isEmpty() ? QString::fromLatin1(builtInLogo) : configured;
}

// Tests the build setting, not the resulting name, so naming the built-in file explicitly counts
// as configured.
bool makerLogoIsBuiltIn() {
    return QStringLiteral(SHV_MAKER_LOGO).isEmpty();
}

int copyrightYear() {
    return SHV_COPYRIGHT_YEAR;
}

QString copyrightLine() {
    // The name is inserted last, so a percent sequence in it is not replaced.
    return QStringLiteral("Copyright \u00A9 %1 %2").arg(copyrightYear()).arg(makerName());
}

QString makerMenuText() {
    QString name = makerName();
    name.replace(u'&', QStringLiteral("&&")); // an ampersand of the name is no mnemonic
    return QStringLiteral("&Go to %1...").arg(name);
}

} // namespace shv::mainwindow::secondary
