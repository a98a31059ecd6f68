/*
 * Turns a bitmap held in memory into top-down ARGB pixels in one pass: header, then masks or
 * colour table, then rows. The order matters, because the pixels are taken to start wherever the
 * reader stands after the table. Sizes, depths and compressions that cannot be handled are refused
 * before the image is allocated. Run-length data then goes to decodeRle and the rest is unpacked
 * row by row, both writing through setPixel. From that point missing data is no error: pixels that
 * were not reached stay black.
 */
#include "platform/decoders/DibDecoder.h"

#include "platform/decoders/ByteReader.h"

#include <bit>
#include <vector>

namespace shv::platform::decoders {

namespace {

constexpr std::uint32_t compressionNone = 0;
constexpr std::uint32_t compressionRle8 = 1;
constexpr std::uint32_t compressionRle4 = 2;
constexpr std::uint32_t compressionBitFields = 3;

struct DibHeader {
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool topDown = false;
    int bitCount = 0;
    std::uint32_t compression = compressionNone;
    std::uint32_t coloursUsed = 0;
    bool core = false;
    std::uint32_t size = 0;
};

// The image stays 0 by 0, so ok() is false for this result.
DecodedPicture failure(std::string error) {
    DecodedPicture result;
    result.error = std::move(error);
    return result;
}

// One channel of a bit-field pixel scaled to 0..255.
struct Mask {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t maximum = 0;

    // A zero mask leaves maximum at 0, which the call operator tests before dividing, so an absent
    // channel reads as 0.
    explicit Mask(std::uint32_t value) : mask(value) {
        if (value != 0) {
            shift = std::countr_zero(value);
            maximum = value >> shift;
        }
    }
    std::uint8_t operator()(std::uint32_t pixel) const {
        if (maximum == 0) {
            return 0;
        }
        // Scales by the channel's own maximum so that full intensity reaches 255. With mask 0x7C00
        // the shift is 10 and the maximum 31: a field of 31 gives 255, and 16 gives 16 * 255 / 31
        // = 131.
        return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255u / maximum);
    }
};

// `row` counts in stored order, which is bottom-up unless topDown is set: in a picture 10 high,
// stored row 0 lands on y 9. Positions outside the picture are dropped, and decodeRle relies on
// this because its runs and deltas can leave the picture.
void setPixel(PixelImage& image, const DibHeader& header, std::int64_t x, std::int64_t row,
              std::uint32_t colour) {
    if (x < 0 || x >= image.width || row < 0 || row >= image.height) {
        return;
    }
    const std::int64_t y = header.topDown ? row : image.height - 1 - row;
    image.pixels[static_cast<std::size_t>(y * image.width + x)] = colour;
}

void decodeRle(ByteReader& reader, const DibHeader& header,
               const std::vector<std::uint32_t>& palette, PixelImage& image) {
    const bool four = header.compression == compressionRle4;
    const auto colour = [&palette](unsigned index) {
        // A short colour table is allowed, so an index past its end becomes black instead of
        // reading outside the vector.
        return index < palette.size() ? palette[index] : argb(0, 0, 0);
    };
    std::int64_t x = 0;
    std::int64_t row = 0;
    // Every step reads at least one byte, so the loop ends with the data.
    while (!reader.overrun() && reader.remaining() >= 2 && row < image.height) {
        const std::uint8_t count = reader.u8();
        const std::uint8_t value = reader.u8();
        if (count > 0) {
            for (int i = 0; i < count; ++i, ++x) {
                // In the 4-bit form the count is in pixels and the two nibbles alternate, high one
                // first: count 5 with value 0x12 gives 1, 2, 1, 2, 1.
                const unsigned index =
                    four ? ((i % 2 == 0) ? value >> 4 : value & 15u) : unsigned{value};
                setPixel(image, header, x, row, colour(index));
            }
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++row;
        } else if (value == 1) { // end of bitmap
            break;
        } else if (value == 2) { // delta
            // Both offsets are relative to the current position. The pixels jumped over keep the
            // black the image was filled with.
            x += reader.u8();
            row += reader.u8();
        } else { // a literal run of `value` pixels, padded to a word
            // `value` is at least 3 here, so the run has at least two bytes and an empty span can
            // only mean that the data ended. Five 4-bit pixels take (5 + 1) / 2 = 3 bytes, and the
            // odd length is then followed by one padding byte.
            const int pixels = value;
            const auto literal =
                reader.bytes(static_cast<std::size_t>(four ? (pixels + 1) / 2 : pixels));
            if (literal.empty()) {
                break;
            }
            for (int i = 0; i < pixels; ++i, ++x) {
                const std::uint8_t byte = literal[static_cast<std::size_t>(four ? i / 2 : i)];
                const unsigned index = four ? ((i % 2 == 0) ? byte >> 4 : byte & 15u) : byte;
                setPixel(image, header, x, row, colour(index));
            }
            if (literal.size() % 2 == 1) {
                reader.skip(1);
            }
        }
    }
}

} // namespace

DecodedPicture decodeDib(std::span<const std::uint8_t> bytes) {
    ByteReader reader(bytes);
    DibHeader header;
    header.size = reader.u32();
    if (header.size == 12) {
        // The core header has no compression or colour count, so those fields keep their defaults:
        // uncompressed, with a full colour table.
        header.core = true;
        header.width = reader.u16();
        header.height = reader.i16();
        reader.skip(2);
        header.bitCount = reader.u16();
    } else if (header.size >= 40 && header.size <= 124) {
        header.width = reader.i32();
        header.height = reader.i32();
        reader.skip(2);
        header.bitCount = reader.u16();
        header.compression = reader.u32();
        reader.skip(12); // image size and resolution
        header.coloursUsed = reader.u32();
        // The fields read so far end at byte 36, so this steps over the last 4 bytes of a 40-byte
        // header and over whatever a larger one adds.
        reader.seek(header.size);
    } else {
        return failure("the bitmap has an unknown header");
    }
    if (reader.overrun()) {
        return failure("the bitmap is cut short");
    }
    // A negative height marks rows stored top first. The field is 64 bits wide, so negating even
    // the lowest 32-bit value cannot overflow.
    if (header.height < 0) {
        header.topDown = true;
        header.height = -header.height;
    }
    if (!sizeAllowed(header.width, header.height)) {
        return failure("the bitmap is too large or has no size");
    }
    const int bits = header.bitCount;
    const bool paletted = bits == 1 || bits == 4 || bits == 8;
    if (!paletted && bits != 16 && bits != 24 && bits != 32) {
        return failure("the bitmap has an unsupported colour depth");
    }
    // Each run-length form is accepted only with its own depth, since decodeRle picks nibbles or
    // bytes from the compression alone.
    const bool rle = (header.compression == compressionRle8 && bits == 8) ||
                     (header.compression == compressionRle4 && bits == 4);
    if (header.compression != compressionNone && !rle &&
        !(header.compression == compressionBitFields && (bits == 16 || bits == 32))) {
        return failure("the bitmap uses an unsupported compression");
    }

    // These masks serve 16 and 32-bit pixels when the file gives none: five bits per channel, or
    // one byte per channel with the top byte ignored.
    Mask red(bits == 16 ? 0x7C00u : 0xFF0000u);
    Mask green(bits == 16 ? 0x03E0u : 0x00FF00u);
    Mask blue(bits == 16 ? 0x001Fu : 0x0000FFu);
    if (header.compression == compressionBitFields) {
        if (header.size == 40) {
            reader.seek(header.size);
        } else {
            reader.seek(4 + 36); // the masks stand inside the larger headers
        }
        red = Mask(reader.u32());
        green = Mask(reader.u32());
        blue = Mask(reader.u32());
        // After a 40-byte header the masks are followed directly by the pixels, so the reader
        // stays put. In larger headers they lie inside, and the rest of the header must be
        // skipped.
        if (header.size > 40) {
            reader.seek(header.size);
        }
    }

    std::vector<std::uint32_t> palette;
    if (paletted) {
        const std::uint32_t largest = 1u << bits;
        // A count of 0 means a full table, and a larger claim is cut to what the depth can index:
        // 300 colours at 4 bits become 16.
        const std::uint32_t count =
            header.coloursUsed == 0 || header.coloursUsed > largest ? largest : header.coloursUsed;
        palette.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t b = reader.u8();
            const std::uint8_t g = reader.u8();
            const std::uint8_t r = reader.u8();
            // Core tables have three bytes per entry and the others four. Misjudging this would
            // shift every later colour and the start of the pixels.
            if (!header.core) {
                reader.skip(1);
            }
            palette.push_back(argb(r, g, b));
        }
    }
    if (reader.overrun()) {
        return failure("the bitmap is cut short");
    }

    DecodedPicture result;
    PixelImage& image = result.image;
    image.width = static_cast<int>(header.width);
    image.height = static_cast<int>(header.height);
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, argb(0, 0, 0));
    if (rle) {
        decodeRle(reader, header, palette, image);
        return result;
    }

    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits need 15 bytes and take ((120 +
    // 31) / 32) * 4 = 16.
    const std::int64_t rowBytes = ((header.width * bits + 31) / 32) * 4;
    for (std::int64_t row = 0; row < header.height; ++row) {
        const auto line = reader.bytes(static_cast<std::size_t>(rowBytes));
        if (line.empty()) {
            break; // cut short: the rows read so far are kept
        }
        for (std::int64_t x = 0; x < header.width; ++x) {
            std::uint32_t colour = 0;
            const auto at = [&line](std::int64_t index) {
                return line[static_cast<std::size_t>(index)];
            };
            if (paletted) {
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 starts at bit 12,
                // so it is in byte 1 with shift 0, the low nibble.
                const std::int64_t bitPosition = x * bits;
                const int shift = 8 - bits - static_cast<int>(bitPosition % 8);
                const unsigned index = (at(bitPosition / 8) >> shift) & ((1u << bits) - 1);
                colour = index < palette.size() ? palette[index] : argb(0, 0, 0);
            } else if (bits == 24) {
                colour = argb(at(x * 3 + 2), at(x * 3 + 1), at(x * 3));
            } else if (bits == 16) {
                const std::uint32_t pixel = at(x * 2) | (std::uint32_t{at(x * 2 + 1)} << 8);
                colour = argb(red(pixel), green(pixel), blue(pixel));
            } else {
                const std::uint32_t pixel = at(x * 4) | (std::uint32_t{at(x * 4 + 1)} << 8) |
                                            (std::uint32_t{at(x * 4 + 2)} << 16) |
                                            (std::uint32_t{at(x * 4 + 3)} << 24);
                // Only three channels are passed on, so the pixel is opaque whatever its remaining
                // bits hold.
                colour = argb(red(pixel), green(pixel), blue(pixel));
            }
            setPixel(image, header, x, row, colour);
        }
    }
    return result;
}

} // namespace shv::platform::decoders
