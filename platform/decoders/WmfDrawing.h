#pragma once

#include "platform/decoders/PixelImage.h"

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace shv::platform::decoders {

// A Windows metafile read into drawing commands in output pixels, ready to be painted by any
// 2-D painter. Reading is bounded: at most `maximumCommands` commands, `maximumPoints` points,
// a painted area (shapes, text and bitmaps together) of `maximumFillArea` pixels and
// `maximumPixels` pixels of bitmaps; records beyond the bounds are left out, so painting the
// drawing takes bounded time too. Text is at most as high as the picture. The output is at most
// `maximumOutputSide` pixels on a side.

inline constexpr std::size_t maximumCommands = 200'000;
inline constexpr std::size_t maximumPoints = 4'000'000;
inline constexpr double maximumFillArea = 400'000'000.0;
inline constexpr int maximumOutputSide = 4096;

struct WmfPoint {
    double x = 0;
    double y = 0;
};

struct WmfPen {
    enum class Style { Solid, Dash, Dot, DashDot, DashDotDot, None };
    Style style = Style::Solid;
    double width = 1; // pixels; at least 1
    std::uint32_t colour = argb(0, 0, 0);
};

struct WmfBrush {
    enum class Style { Solid, None, Hatched };
    Style style = Style::Solid;
    std::uint32_t colour = argb(255, 255, 255);
    int hatch =
        0; // 0 horizontal, 1 vertical, 2 forward diagonal, 3 backward, 4 cross, 5 diagonal cross
};

// Lines and areas. A closed shape is filled with the brush (when it has one) and outlined with
// the pen; an open one is only stroked.
struct WmfShape {
    std::vector<std::vector<WmfPoint>> contours;
    bool closed = false;
    bool winding = false; // fill rule: non-zero winding, or else alternate (even-odd)
    WmfPen pen;
    WmfBrush brush;
};

struct WmfText {
    enum Align : int {
        Left = 0,
        Right = 2,
        Center = 6,
        HorizontalMask = 6,
        Top = 0,
        Bottom = 8,
        Baseline = 24,
        VerticalMask = 24,
    };
    WmfPoint at;
    std::string text; // UTF-8
    std::string face;
    double height = 12;      // pixels
    bool cellHeight = false; // the height includes the internal leading
    int weight = 400;        // 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    double angle = 0; // degrees, counter-clockwise
    std::uint32_t colour = argb(0, 0, 0);
    bool opaque = false; // the text's box is filled with the background colour first
    std::uint32_t background = argb(255, 255, 255);
    int align = Left | Top;
    // Extended text: each character's advance (empty: the font's own spacing), and a
    // rectangle that is filled with the background colour first and/or clips the text.
    std::vector<double> advances;
    bool boxFilled = false;
    bool boxClips = false;
    WmfPoint boxTopLeft;
    WmfPoint boxBottomRight;
};

struct WmfBitmap {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    PixelImage image; // pixels with alpha 0 are not drawn
};

using WmfCommand = std::variant<WmfShape, WmfText, WmfBitmap>;

struct WmfDrawing {
    int width = 0;
    int height = 0;
    std::vector<WmfCommand> commands;
};

struct ReadDrawing {
    WmfDrawing drawing;
    std::string error;
    bool ok() const { return error.empty(); }
};

bool looksLikeWmf(std::span<const std::uint8_t> bytes);
ReadDrawing readWmf(std::span<const std::uint8_t> bytes);

} // namespace shv::platform::decoders
