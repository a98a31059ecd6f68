#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace shv::platform::decoders {

// Bounds every decoder keeps, whatever a file claims: a picture larger than this is refused
// before any memory is taken for it, so a hostile header cannot exhaust memory or time.
inline constexpr int maximumSide = 16384;
inline constexpr std::int64_t maximumPixels = 40'000'000;
inline constexpr std::size_t maximumFileBytes = 64u * 1024u * 1024u;

// A decoded picture: rows top to bottom, each pixel 0xAARRGGBB (not premultiplied).
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    bool empty() const { return width <= 0 || height <= 0; }
};

// A decoder's result: the picture, or why there is none.
struct DecodedPicture {
    PixelImage image;
    std::string error;

    bool ok() const { return error.empty() && !image.empty(); }
};

inline std::uint32_t argb(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                          std::uint8_t alpha = 255) {
    return (std::uint32_t{alpha} << 24) | (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) |
           std::uint32_t{blue};
}

// Whether a picture of this size may be made.
inline bool sizeAllowed(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= maximumSide && height <= maximumSide &&
           width * height <= maximumPixels;
}

} // namespace shv::platform::decoders
