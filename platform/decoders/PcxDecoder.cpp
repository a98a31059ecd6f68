/*
 * Decodes a PCX stream, run-length encoded or plain, into ARGB pixels. readHeader establishes the
 * layout and row length that the pixel loops rely on, so those loops index the scanline without
 * further checks. For each row RunDecoder fills one scanline holding all planes one after another,
 * and decodePcx turns it into pixels by direct colour, a 256-entry palette or a 16-entry one. The
 * decoder keeps its place between rows, so they must be filled in order from the top.
 */
#include "platform/decoders/PcxDecoder.h"

#include "platform/decoders/ByteReader.h"

#include <array>

namespace shv::platform::decoders {

namespace {

constexpr std::size_t headerSize = 128;
constexpr std::uint8_t paletteMarker = 0x0C;
constexpr std::size_t vgaPaletteSize = 768;

struct PcxHeader {
    std::uint8_t version = 0;
    std::uint8_t encoding = 0;
    std::uint8_t bitsPerPixel = 0;
    int width = 0;
    int height = 0;
    std::array<std::uint32_t, 16> egaPalette{};
    // Kept beside egaPalette because the CGA test and palette work on single bytes and nibbles,
    // not on whole colours.
    std::array<std::uint8_t, 48> paletteBytes{}; // the same, as stored
    std::uint8_t planes = 0;
    std::uint16_t bytesPerLine = 0;
};

DecodedPicture failure(std::string error) {
    DecodedPicture result;
    result.error = std::move(error);
    return result;
}

// Fills `header` as it reads, so after a false return it may be partly set and only `error` is of
// use. The fields are read in stored order, and each skip keeps the later ones aligned.
bool readHeader(std::span<const std::uint8_t> bytes, PcxHeader& header, std::string& error) {
    ByteReader reader(bytes);
    if (bytes.size() < headerSize || reader.u8() != 0x0A) {
        error = "not a Paintbrush picture";
        return false;
    }
    header.version = reader.u8();
    header.encoding = reader.u8();
    header.bitsPerPixel = reader.u8();
    const int xMin = reader.u16();
    const int yMin = reader.u16();
    const int xMax = reader.u16();
    const int yMax = reader.u16();
    reader.skip(4); // resolution
    for (std::size_t i = 0; i < header.egaPalette.size(); ++i) {
        const std::uint8_t red = reader.u8();
        const std::uint8_t green = reader.u8();
        const std::uint8_t blue = reader.u8();
        header.egaPalette[i] = argb(red, green, blue);
        header.paletteBytes[3 * i] = red;
        header.paletteBytes[3 * i + 1] = green;
        header.paletteBytes[3 * i + 2] = blue;
    }
    reader.skip(1);
    header.planes = reader.u8();
    header.bytesPerLine = reader.u16();
    // The stored corners are inclusive: 0 to 319 is 320 pixels wide. If the maximum lies below the
    // minimum the result is zero or negative, which sizeAllowed refuses.
    header.width = xMax - xMin + 1;
    header.height = yMax - yMin + 1;
    if (header.encoding > 1) {
        error = "the Paintbrush picture uses an unknown compression";
        return false;
    }
    const int bits = header.bitsPerPixel;
    const int planes = header.planes;
    // decodePcx has a branch for each of these layouts and for no other. A new one needs a branch
    // there as well as an entry here.
    const bool supported = (planes == 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8)) ||
                           (bits == 1 && planes >= 2 && planes <= 4) ||
                           (bits == 8 && (planes == 3 || planes == 4));
    if (!supported) {
        error = "the Paintbrush picture has an unsupported colour layout";
        return false;
    }
    if (!sizeAllowed(header.width, header.height)) {
        error = "the Paintbrush picture is too large or has no size";
        return false;
    }
    // Bytes that one plane needs for a row, rounded up: 10 pixels of 1 bit need (10 + 7) / 8 = 2.
    // Requiring bytesPerLine to be at least this keeps every later plane access in bounds. Longer
    // rows are fine, as the surplus is never looked at.
    const long neededBytes = (static_cast<long>(header.width) * bits + 7) / 8;
    if (header.bytesPerLine < neededBytes) {
        error = "the Paintbrush picture's rows are shorter than its width";
        return false;
    }
    return true;
}

// Runs may cross row ends, as some writers make them: the stream is decoded as one.
class RunDecoder {
public:
    RunDecoder(std::span<const std::uint8_t> data, bool encoded) : data_(data), encoded_(encoded) {}

    // Fills `row`; false when the data ended first (the rest of the row is left as it was).
    // A run of length 0 writes nothing.
    bool fill(std::span<std::uint8_t> row) {
        std::size_t filled = 0;
        while (filled < row.size()) {
            // A new code is read only when the last run is used up. If a run of 5 meets a row with
            // 3 bytes left, pending_ stays 2 and the next call writes those first.
            if (pending_ == 0) {
                if (position_ >= data_.size()) {
                    return false;
                }
                const std::uint8_t code = data_[position_++];
                // In encoded data the low six bits are a count for the byte that follows: 0xC5
                // 0x11 writes 0x11 five times. A value of 0xC0 or more must therefore itself be
                // stored as a run. In plain data each byte stands for itself.
                if (encoded_ && code >= 0xC0) {
                    if (position_ >= data_.size()) {
                        return false;
                    }
                    pending_ = code & 0x3F;
                    value_ = data_[position_++];
                    // Going back to the loop's test lets a count of 0 fall through to the next
                    // code, where writing at once would take pending_ below zero.
                    continue;
                }
                pending_ = 1;
                value_ = code;
            }
            row[filled++] = value_;
            --pending_;
        }
        return true;
    }

    std::size_t position() const { return position_; }

private:
    std::span<const std::uint8_t> data_;
    bool encoded_;
    std::size_t position_ = 0;
    int pending_ = 0;
    std::uint8_t value_ = 0;
};

// Looks for the palette at the very end of the file: 768 bytes with the marker byte just before
// them. `found` tells the file's own colours from the grey ramp.
std::array<std::uint32_t, 256> vgaPalette(std::span<const std::uint8_t> bytes, bool& found) {
    std::array<std::uint32_t, 256> palette{};
    found = false;
    // The header must fit as well, so the smallest file that qualifies has 128 + 768 + 1 = 897
    // bytes, with its marker at index 128, the first byte after the header.
    if (bytes.size() >= headerSize + vgaPaletteSize + 1) {
        const std::size_t marker = bytes.size() - vgaPaletteSize - 1;
        if (bytes[marker] == paletteMarker) {
            found = true;
            for (std::size_t i = 0; i < 256; ++i) {
                const std::size_t at = marker + 1 + i * 3;
                palette[i] = argb(bytes[at], bytes[at + 1], bytes[at + 2]);
            }
            return palette;
        }
    }
    // No palette: a grey ramp keeps the picture recognisable.
    for (std::size_t i = 0; i < 256; ++i) {
        const auto grey = static_cast<std::uint8_t>(i);
        palette[i] = argb(grey, grey, grey);
    }
    return palette;
}

// The sixteen colours of the colour graphics adapter.
constexpr std::uint32_t kCgaColours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

std::uint32_t cgaColour(int index) {
    const std::uint32_t rgb = kCgaColours[index & 15];
    return argb(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                static_cast<std::uint8_t>(rgb));
}

// Four-colour pictures made for the colour graphics adapter describe its mode instead of
// listing colours: the first byte's high nibble is the background colour, and the fourth byte
// says which of its palettes the other three colours come from (bit 7 set: the one without
// colour burst, cyan red grey; else bit 6 set: cyan magenta grey, clear: green red brown) and
// whether they are bright (bit 5). Such a header holds nothing else, so a header whose later
// entries are all black is read this way; one that lists colours keeps them.
bool describesCgaMode(const PcxHeader& header) {
    if (header.bitsPerPixel != 2 || header.planes != 1) {
        return false;
    }
    for (std::size_t i = 4; i < header.paletteBytes.size(); ++i) {
        if (header.paletteBytes[i] != 0) {
            return false;
        }
    }
    // Bytes 0 and 3 are not tested because they carry the mode. A palette of nothing but zeros
    // therefore counts as a mode too, and gives black, green, red and brown.
    return header.paletteBytes[1] == 0 && header.paletteBytes[2] == 0;
}

std::array<std::uint32_t, 16> cgaPalette(const PcxHeader& header) {
    const int background = header.paletteBytes[0] >> 4;
    const std::uint8_t mode = header.paletteBytes[3];
    std::array<int, 3> colours{2, 4, 6}; // green, red, brown
    if ((mode & 0x80) != 0) {
        colours = {3, 4, 7}; // cyan, red, grey
    } else if ((mode & 0x40) != 0) {
        colours = {3, 5, 7}; // cyan, magenta, grey
    }
    // Adding 8 moves a colour to the bright half of the table. A first byte of 0x10 with a mode
    // byte of 0x60 gives background 1 and colours 11, 13 and 15. The background is not brightened.
    const int bright = (mode & 0x20) != 0 ? 8 : 0;
    std::array<std::uint32_t, 16> palette{};
    palette[0] = cgaColour(background);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        palette[i + 1] = cgaColour(colours[i] + bright);
    }
    return palette;
}

// Monochrome pictures of old writers leave the palette empty: black and white then.
std::array<std::uint32_t, 16> smallPalette(const PcxHeader& header) {
    if (describesCgaMode(header)) {
        return cgaPalette(header);
    }
    std::array<std::uint32_t, 16> palette = header.egaPalette;
    bool blank = true;
    for (std::uint32_t colour : palette) {
        // The alpha byte is masked off because argb has set it to 255, so even black is not zero
        // as a whole.
        blank = blank && (colour & 0xFFFFFFu) == 0;
    }
    // Limited to one bit in one plane: other layouts keep a blank palette as it is.
    if (header.bitsPerPixel == 1 && header.planes == 1 && blank) {
        palette[0] = argb(0, 0, 0);
        palette[1] = argb(255, 255, 255);
    }
    return palette;
}

// Reads pixel `index` from packed bits, the leftmost pixel being in the highest ones. With 2 bits,
// index 5 starts at bit 10: byte 1, shift 8 - 2 - 2 = 4, mask 3. `bits` must divide 8, so that no
// pixel spans two bytes.
int bitsAt(std::span<const std::uint8_t> plane, int index, int bits) {
    const long bitPosition = static_cast<long>(index) * bits;
    const std::uint8_t byte = plane[static_cast<std::size_t>(bitPosition / 8)];
    const int shift = 8 - bits - static_cast<int>(bitPosition % 8);
    return (byte >> shift) & ((1 << bits) - 1);
}

} // namespace

// A quick test on the first three bytes and the length, for telling the format. Passing it does
// not mean that decodePcx will succeed, since layout and size are checked only there. The version
// is checked only here.
bool looksLikePcx(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < headerSize || bytes[0] != 0x0A || bytes[2] > 1) {
        return false;
    }
    const std::uint8_t version = bytes[1];
    return version == 0 || version == 2 || version == 3 || version == 4 || version == 5;
}

DecodedPicture decodePcx(std::span<const std::uint8_t> bytes) {
    PcxHeader header;
    std::string error;
    if (!readHeader(bytes, header, error)) {
        return failure(error);
    }
    bool hasVgaPalette = false;
    const auto palette256 = header.bitsPerPixel == 8 && header.planes == 1
                                ? vgaPalette(bytes, hasVgaPalette)
                                : std::array<std::uint32_t, 256>{};
    const auto palette16 = smallPalette(header);

    DecodedPicture result;
    PixelImage& image = result.image;
    image.width = header.width;
    image.height = header.height;
    // Allocated only after readHeader has accepted the size. Opaque black is what rows missing
    // from the data will show.
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, argb(0, 0, 0));

    const std::size_t lineBytes = header.bytesPerLine;
    // One buffer serves all rows. With 3 planes of 100 bytes, plane 1 starts at byte 100 and plane
    // 2 at 200.
    std::vector<std::uint8_t> scanline(lineBytes * header.planes, 0);
    RunDecoder runs(bytes.subspan(headerSize), header.encoding == 1);
    for (int y = 0; y < image.height; ++y) {
        // A row that was only partly filled is dropped whole, because its later planes would still
        // hold the row before.
        if (!runs.fill(scanline)) {
            break; // cut short: the rows read so far are kept
        }
        std::uint32_t* out = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
        const auto plane = [&](int p) {
            return std::span<const std::uint8_t>(scanline).subspan(lineBytes * p, lineBytes);
        };
        for (int x = 0; x < image.width; ++x) {
            if (header.bitsPerPixel == 8 && header.planes >= 3) {
                const std::size_t at = static_cast<std::size_t>(x);
                // A fourth plane is used as alpha, unscaled. With three planes the pixel is
                // opaque.
                const std::uint8_t alpha = header.planes == 4 ? plane(3)[at] : 255;
                out[x] = argb(plane(0)[at], plane(1)[at], plane(2)[at], alpha);
            } else if (header.bitsPerPixel == 8) {
                out[x] = palette256[plane(0)[static_cast<std::size_t>(x)]];
            } else if (header.planes == 1) {
                out[x] = palette16[static_cast<std::size_t>(
                    bitsAt(plane(0), x, header.bitsPerPixel) & 15)];
            } else {
                // Each plane gives one bit of the index, plane 0 the lowest: bits 1, 0, 1 from
                // planes 0 to 2 make index 5. At most four planes get here, so the index stays
                // within the 16 entries.
                int index = 0;
                for (int p = 0; p < header.planes; ++p) {
                    index |= bitsAt(plane(p), x, 1) << p;
                }
                out[x] = palette16[static_cast<std::size_t>(index)];
            }
        }
    }
    return result;
}

} // namespace shv::platform::decoders
