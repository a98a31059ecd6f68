#pragma once

#include "platform/decoders/PixelImage.h"

#include <cstdint>
#include <span>

namespace shv::platform::decoders {

// Paintbrush (PCX) pictures: 1, 2, 4 and 8 bits in one plane, 1 bit in 2 to 4 planes (EGA
// colours), and 8 bits in 3 or 4 planes (true colour, with alpha), run-length encoded or not.
// A picture whose data ends early keeps the rows that were read; the rest stays black.
bool looksLikePcx(std::span<const std::uint8_t> bytes);
DecodedPicture decodePcx(std::span<const std::uint8_t> bytes);

} // namespace shv::platform::decoders
