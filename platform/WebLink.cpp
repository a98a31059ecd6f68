/*
 * Vets an address by its scheme and parts, and hands it to the desktop only when isWebAddress
 * accepts it.
 */
#include "platform/WebLink.h"

#include <QDesktopServices>

namespace shv::platform {

bool isWebAddress(const QUrl& address) {
    if (!address.isValid() || address.isRelative()) {
        return false;
    }
    const QString scheme = address.scheme().toLower();
    // A mailto address has its recipient in the path and no host, so the path is tested instead.
    if (scheme == QLatin1String("mailto")) {
        return !address.path().isEmpty();
    }
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !address.host().isEmpty();
}

bool openWebAddress(const QUrl& address) {
    if (!isWebAddress(address)) {
        return false;
    }
    return QDesktopServices::openUrl(address);
}

} // namespace shv::platform
