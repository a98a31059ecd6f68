#pragma once

// ASCII letter case lives in the base library; the engine's code names it from here.
#include "base/AsciiCase.h"

namespace shv::storage {
using base::compareIgnoringAsciiCase;
using base::equalsIgnoringAsciiCase;
using base::lowerAscii;
using base::upperAscii;
} // namespace shv::storage
