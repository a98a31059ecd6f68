// Decodes arbitrary bytes as a Paintbrush picture: it must refuse or give a picture whose size
// is within the bounds and whose pixel buffer matches its size.
#include "platform/decoders/PcxDecoder.h"

#include <cstddef>
#include <cstdint>
#include <span>

using namespace shv::platform::decoders;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    (void)looksLikePcx(bytes);
    const DecodedPicture picture = decodePcx(bytes);
    if (picture.ok()) {
        const PixelImage& image = picture.image;
        if (!sizeAllowed(image.width, image.height) ||
            image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
            __builtin_trap();
        }
    } else if (picture.error.empty() && !picture.image.empty()) {
        __builtin_trap();
    }
    return 0;
}
