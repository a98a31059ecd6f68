#pragma once

#include <QUrl>

namespace shv::platform {

// Opens a web address in the user's browser through the desktop's own handler; no command line
// is ever built from it. Only http, https and mailto addresses are opened: an address of any
// other kind (a local file, a script) is refused. Returns whether the desktop took it.
bool openWebAddress(const QUrl& address);

// Whether openWebAddress would hand the address on.
bool isWebAddress(const QUrl& address);

} // namespace shv::platform
