#pragma once

#include "platform/decoders/PixelImage.h"

#include <cstdint>
#include <span>

namespace shv::platform::decoders {

// A device-independent bitmap as metafiles embed it: an info header (the 40-byte one or the
// old 12-byte core one), its colour table and its rows, uncompressed (1, 4, 8, 16, 24 or 32
// bits, 16 and 32 also with bit-field masks) or run-length encoded (8 and 4 bits).
DecodedPicture decodeDib(std::span<const std::uint8_t> bytes);

} // namespace shv::platform::decoders
