// Reads arbitrary bytes as a Windows metafile (and, through it, the bitmaps it embeds): it
// must refuse or give a drawing within the bounds, every bitmap's buffer matching its size.
#include "platform/decoders/DibDecoder.h"
#include "platform/decoders/WmfDrawing.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>

using namespace shv::platform::decoders;

namespace {

void require(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const ReadDrawing read = readWmf(bytes);
    if (read.ok()) {
        const WmfDrawing& drawing = read.drawing;
        require(drawing.width >= 1 && drawing.width <= maximumOutputSide);
        require(drawing.height >= 1 && drawing.height <= maximumOutputSide);
        require(drawing.commands.size() <= maximumCommands);
        for (const WmfCommand& command : drawing.commands) {
            if (const auto* bitmap = std::get_if<WmfBitmap>(&command)) {
                require(bitmap->image.pixels.size() ==
                        static_cast<std::size_t>(bitmap->image.width) * bitmap->image.height);
            }
        }
    }
    // The same bytes as a bare bitmap.
    const DecodedPicture dib = decodeDib(bytes);
    if (dib.ok()) {
        require(sizeAllowed(dib.image.width, dib.image.height));
    }
    return 0;
}
