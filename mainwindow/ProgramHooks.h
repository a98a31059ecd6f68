#pragma once

#include "mainwindow/Cinevarium.h"

namespace shv::mainwindow {

// The real windows and sounds of the start-up: the splash, the new-file notice and the
// system's exclamation beep.
StartHooks programHooks();

} // namespace shv::mainwindow
