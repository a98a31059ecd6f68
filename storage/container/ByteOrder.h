#pragma once

// Byte order lives in the base library; the engine's code names it from here.
#include "base/ByteOrder.h"

namespace shv::storage {
namespace byteorder = base::byteorder;
} // namespace shv::storage
