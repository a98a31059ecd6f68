#pragma once

// Blank trimming lives in the base library; the engine's code names it from here.
#include "base/Blanks.h"

namespace shv::storage {
using base::withoutBlanks;
using base::withoutTrailingBlanks;
} // namespace shv::storage
