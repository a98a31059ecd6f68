/*
 * Turns the bytes of a Windows metafile into a list of shapes, texts and bitmaps measured in
 * output pixels. readWmf settles the output size and the starting window from the headers or the
 * first window records, then walks the records and hands each one to a Reader. Playing a record
 * changes the drawing state, fills or empties the object table, or appends a command. Coordinates
 * are mapped and pens, brushes and fonts are copied at the moment a record is played, so the order
 * of records matters and later changes leave earlier commands alone. Running totals of points,
 * painted area and bitmap pixels last for the whole reading.
 */
#include "catalogue/Windows1252.h"
#include "platform/decoders/ByteReader.h"
#include "platform/decoders/DibDecoder.h"
#include "platform/decoders/WmfDrawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace shv::platform::decoders {

namespace {

// A file that begins with this key has a placeable header of placeableSize bytes in front of the
// standard one.
constexpr std::uint32_t placeableKey = 0x9AC6CDD7u;
constexpr std::size_t placeableSize = 22;
// In bytes. The standard header states its own size in 16-bit words, so this is the 9 that
// looksLikeWmf asks for.
constexpr std::size_t metaHeaderSize = 18;
constexpr double screenDotsPerInch = 96.0;
// Without a placeable header the window has no physical size, so one logical unit counts as one
// pixel and the larger side is shrunk to this limit.
constexpr int unplacedMaximumSide = 1024;
constexpr std::size_t maximumObjects = 65535;
// Each saved state copies three whole objects, so the depth of the stack is limited; a save beyond
// it is ignored.
constexpr std::size_t maximumSavedStates = 1024;

// Record functions.
enum Function : std::uint16_t {
    MetaEof = 0x0000,
    MetaSaveDc = 0x001E,
    MetaSetBkMode = 0x0102,
    MetaSetPolyFillMode = 0x0106,
    MetaRestoreDc = 0x0127,
    MetaSelectObject = 0x012D,
    MetaSetTextAlign = 0x012E,
    MetaDeleteObject = 0x01F0,
    MetaSetBkColor = 0x0201,
    MetaSetTextColor = 0x0209,
    MetaSetWindowOrg = 0x020B,
    MetaSetWindowExt = 0x020C,
    MetaLineTo = 0x0213,
    MetaMoveTo = 0x0214,
    MetaOffsetWindowOrg = 0x020F,
    MetaPolygon = 0x0324,
    MetaPolyline = 0x0325,
    MetaScaleWindowExt = 0x0410,
    MetaEllipse = 0x0418,
    MetaRectangle = 0x041B,
    MetaSetPixel = 0x041F,
    MetaTextOut = 0x0521,
    MetaPolyPolygon = 0x0538,
    MetaRoundRect = 0x061C,
    MetaPatBlt = 0x061D,
    MetaArc = 0x0817,
    MetaPie = 0x081A,
    MetaChord = 0x0830,
    MetaDibBitBlt = 0x0940,
    MetaExtTextOut = 0x0A32,
    MetaDibStretchBlt = 0x0B41,
    MetaStretchDib = 0x0F43,
    MetaCreatePalette = 0x00F7,
    MetaCreatePatternBrush = 0x01F9,
    MetaDibCreatePatternBrush = 0x0142,
    MetaCreatePenIndirect = 0x02FA,
    MetaCreateFontIndirect = 0x02FB,
    MetaCreateBrushIndirect = 0x02FC,
    MetaCreateRegion = 0x06FF,
};

// Options of extended text: its rectangle is filled with the background colour, or clips it.
constexpr std::uint16_t kOpaqueBox = 0x0002;
constexpr std::uint16_t kClippingBox = 0x0004;

// readBitmap draws the first three operations and the PatBlt case in play draws the last three. A
// record with another operation adds no command.
constexpr std::uint32_t ropSourceCopy = 0x00CC0020u;
constexpr std::uint32_t ropSourceAnd = 0x008800C6u;
constexpr std::uint32_t ropSourcePaint = 0x00EE0086u;
constexpr std::uint32_t ropPatternCopy = 0x00F00021u;
constexpr std::uint32_t ropBlackness = 0x00000042u;
constexpr std::uint32_t ropWhiteness = 0x00FF0062u;

// A font as the object table keeps it. The height stays in logical units until readText maps it,
// so it follows the window in force when the text is drawn, not when the font was made.
struct Font {
    double height = -12; // logical units; negative: character height
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    // Degrees; the record stores tenths, so 900 there becomes 90 here.
    double angle = 0;
    std::string face;
};

// One entry of the object table. The kind tells which of the other members means anything; Other
// stands for palettes and regions, which are never drawn with but still take up a number.
struct Object {
    enum class Kind { Empty, Pen, Brush, Font, Other };
    Kind kind = Kind::Empty;
    WmfPen pen;
    // Logical units. currentPen turns this into pixels for each shape and overwrites the width
    // inside `pen`.
    double logicalPenWidth = 0;
    WmfBrush brush;
    Font font;
};

// What a save record stores and a restore record brings back. The selected pen, brush and font are
// copies, so deleting or replacing their table entries does not disturb them.
struct State {
    double originX = 0;
    double originY = 0;
    // Extents may be negative, which turns the axis round, but must not be zero because the scale
    // divides by them.
    double extentX = 1;
    double extentY = 1;
    Object pen;
    Object brush;
    Object font;
    std::uint32_t textColour = argb(0, 0, 0);
    std::uint32_t backgroundColour = argb(255, 255, 255);
    bool opaqueBackground = true;
    bool winding = false;
    // The flags as the record gave them. Bit 0 makes text start at the current position; readText
    // passes on just the alignment bits.
    int textAlign = 0;
    // The current position is in logical units and is mapped when used, so a window change between
    // a move and the next line applies to both ends of that line.
    double currentX = 0;
    double currentY = 0;
};

// The colour has red in its lowest byte, then green, then blue: 0x0000FF is pure red and 0xFF0000
// pure blue. The top byte is ignored.
std::uint32_t colourOf(std::uint32_t colorRef) {
    return argb(static_cast<std::uint8_t>(colorRef & 0xFF),
                static_cast<std::uint8_t>((colorRef >> 8) & 0xFF),
                static_cast<std::uint8_t>((colorRef >> 16) & 0xFF));
}

// Holds the playback state, the object table and the budgets for one metafile. The window and the
// object count must be set before the first record is played, and the drawing must outlive the
// reader, which keeps a reference to it.
class Reader {
public:
    // Both frame sides must be at least 1, since areaAllows clamps between 1 and the frame side.
    // The kinds are set here because a metafile may draw before it selects anything; the default
    // pen is solid black and the default brush solid white.
    Reader(WmfDrawing& drawing, double frameWidth, double frameHeight)
        : drawing_(drawing), frameWidth_(frameWidth), frameHeight_(frameHeight) {
        state_.pen.kind = Object::Kind::Pen;
        state_.brush.kind = Object::Kind::Brush;
        state_.font.kind = Object::Kind::Font;
    }

    void setWindow(double originX, double originY, double extentX, double extentY) {
        state_.originX = originX;
        state_.originY = originY;
        state_.extentX = extentX;
        state_.extentY = extentY;
    }

    void setObjectCount(std::size_t count) {
        // At least one slot is kept even when the header announces no objects.
        objects_.resize(std::min(std::max<std::size_t>(count, 1), maximumObjects));
    }

    // Plays one record; false at the end of the metafile.
    bool play(std::uint16_t function, ByteReader& params, std::size_t paramBytes);

private:
    // Pixels per logical unit, negative when the extent is.
    double scaleX() const { return frameWidth_ / (state_.extentX != 0 ? state_.extentX : 1); }
    double scaleY() const { return frameHeight_ / (state_.extentY != 0 ? state_.extentY : 1); }
    // With origin 100, extent 200 and a frame 400 pixels wide, x = 150 lands on pixel 100. A
    // negative extent needs no special case: with origin 1000, extent -1000 and a frame 500 high,
    // y = 1000 gives 0 and y = 0 gives 500.
    WmfPoint map(double x, double y) const {
        return {(x - state_.originX) * scaleX(), (y - state_.originY) * scaleY()};
    }
    // Lengths ignore the origin, and the absolute value drops the sign that a turned axis or a
    // negative font height brings in.
    double mapLengthX(double length) const { return std::abs(length * scaleX()); }
    double mapLengthY(double length) const { return std::abs(length * scaleY()); }

    WmfPen currentPen() const {
        WmfPen pen = state_.pen.pen;
        // A pen of width 0, or one that shrinks below a pixel, is still drawn one pixel wide.
        pen.width = std::max(1.0, mapLengthX(state_.pen.logicalPenWidth));
        return pen;
    }

    // Tests and charges in one step, so call it once per command, before appending. The command
    // count needs no counter of its own, as it is the size of the list. Points stay charged if a
    // later test turns the command down.
    bool budgetAllows(std::size_t points) {
        if (drawing_.commands.size() >= maximumCommands || points_ + points > maximumPoints) {
            return false;
        }
        points_ += points;
        return true;
    }

    // A painted area of width x height pixels (clipped to the frame) against the fill budget.
    bool areaAllows(double width, double height) {
        const double area =
            std::clamp(width, 1.0, frameWidth_) * std::clamp(height, 1.0, frameHeight_);
        if (filled_ + area > maximumFillArea) {
            return false;
        }
        filled_ += area;
        return true;
    }

    // The area a shape paints, clipped to the frame, counted against the fill budget.
    bool fillAllows(const std::vector<std::vector<WmfPoint>>& contours) {
        // The box starts inside out so that the first point sets every side. Clamping then brings
        // a shape lying wholly outside the frame down to zero width or height, which areaAllows
        // charges as one pixel.
        double left = frameWidth_, top = frameHeight_, right = 0, bottom = 0;
        for (const auto& contour : contours) {
            for (const WmfPoint& point : contour) {
                left = std::min(left, point.x);
                top = std::min(top, point.y);
                right = std::max(right, point.x);
                bottom = std::max(bottom, point.y);
            }
        }
        const double width =
            std::clamp(right, 0.0, frameWidth_) - std::clamp(left, 0.0, frameWidth_);
        const double height =
            std::clamp(bottom, 0.0, frameHeight_) - std::clamp(top, 0.0, frameHeight_);
        return areaAllows(width, height);
    }

    // The common way into the drawing for lines and areas. The contours are already in pixels; the
    // pen, brush and fill rule are taken from the state here, so a caller that wants others must
    // change the state first, as the PatBlt case does.
    void addShape(std::vector<std::vector<WmfPoint>> contours, bool closed) {
        std::size_t count = 0;
        for (const auto& contour : contours) {
            count += contour.size();
        }
        // The order counts: an empty shape costs nothing, and a shape refused for its points is
        // not charged for its area.
        if (count == 0 || !budgetAllows(count) || !fillAllows(contours)) {
            return;
        }
        WmfShape shape;
        shape.contours = std::move(contours);
        shape.closed = closed;
        shape.winding = state_.winding;
        shape.pen = currentPen();
        shape.brush = state_.brush.brush;
        drawing_.commands.emplace_back(std::move(shape));
    }

    // Returns either `count` mapped points or none at all, so callers can spot a record cut short
    // by the size of the result.
    std::vector<WmfPoint> readPoints(ByteReader& params, std::size_t count) {
        std::vector<WmfPoint> points;
        // Each point takes four bytes. Testing this before reserving keeps a false count from
        // claiming memory that the record does not back with data.
        if (count * 4 > params.remaining()) {
            return points;
        }
        points.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            // Points in a list are stored x first, unlike the single coordinates of other records,
            // where y comes first.
            const double x = params.i16();
            const double y = params.i16();
            points.push_back(map(x, y));
        }
        return points;
    }

    // Points along an ellipse in output pixels, from `start` sweeping `sweep` radians
    // counter-clockwise on the screen; enough of them for a smooth curve at its size.
    std::vector<WmfPoint> ellipsePoints(double left, double top, double right, double bottom,
                                        double start, double sweep) const {
        // The corners may arrive swapped or be turned by the window; the midpoint and the absolute
        // radii come out the same.
        const WmfPoint a = map(left, top);
        const WmfPoint b = map(right, bottom);
        const double cx = (a.x + b.x) / 2;
        const double cy = (a.y + b.y) / 2;
        const double rx = std::abs(b.x - a.x) / 2;
        const double ry = std::abs(b.y - a.y) / 2;
        const double circumference = 2 * std::numbers::pi * std::max(rx, ry);
        // About one step for every three pixels of curve. A full circle of radius 100 is some 628
        // pixels round and gets 209 steps; small arcs still get 8 and very large ones stop at 360.
        const int steps = std::clamp(
            static_cast<int>(circumference * std::abs(sweep) / (2 * std::numbers::pi) / 3), 8, 360);
        std::vector<WmfPoint> points;
        points.reserve(static_cast<std::size_t>(steps) + 1);
        // Both ends are included, so there is one point more than there are steps.
        for (int i = 0; i <= steps; ++i) {
            const double angle = start + sweep * i / steps;
            // The sine is subtracted because pixel y grows downwards while the angle runs
            // counter-clockwise.
            points.push_back({cx + rx * std::cos(angle), cy - ry * std::sin(angle)});
        }
        return points;
    }

    void readArc(ByteReader& params, std::uint16_t function);
    void readText(ByteReader& params, bool extended, std::size_t paramBytes);
    void readBitmap(ByteReader& params, std::uint16_t function, std::size_t paramBytes);
    void createObject(Object object);

    WmfDrawing& drawing_;
    double frameWidth_;
    double frameHeight_;
    State state_;
    // Used as a stack, with the newest state at the back.
    std::vector<State> saved_;
    // The index is the number by which select and delete records name an object. An empty slot is
    // free to be used again.
    std::vector<std::optional<Object>> objects_ = std::vector<std::optional<Object>>(1);
    std::size_t points_ = 0;
    double filled_ = 0;
    // Grows by the full size of each bitmap accepted, even when just a part of it is shown.
    std::int64_t bitmapPixels_ = 0;
};

// Creation records carry no number: an object gets the lowest free slot. With a pen in 0 and a
// brush in 1, deleting 0 and then creating a font puts the font in 0. Every creation record played
// must therefore come through here, or later numbers would name the wrong objects.
void Reader::createObject(Object object) {
    for (auto& slot : objects_) {
        if (!slot.has_value()) {
            slot = std::move(object);
            return;
        }
    }
    // A full table: the object is lost, as the system would lose it.
}

// Shared by arcs, pies and chords, which store the same eight values, last argument first. The
// start and end points need not lie on the ellipse, as just their direction from the centre is
// used.
void Reader::readArc(ByteReader& params, std::uint16_t function) {
    const double yEnd = params.i16();
    const double xEnd = params.i16();
    const double yStart = params.i16();
    const double xStart = params.i16();
    const double bottom = params.i16();
    const double right = params.i16();
    const double top = params.i16();
    const double left = params.i16();
    const WmfPoint centre = map((left + right) / 2, (top + bottom) / 2);
    const WmfPoint from = map(xStart, yStart);
    const WmfPoint to = map(xEnd, yEnd);
    // Angles are measured between mapped points, with y negated to match the counter-clockwise
    // sense of ellipsePoints.
    const double start = std::atan2(-(from.y - centre.y), from.x - centre.x);
    double end = std::atan2(-(to.y - centre.y), to.x - centre.x);
    // atan2 gives values from -pi to pi, so an end that is not past the start is moved one turn
    // on. Start 90 and end 0 degrees become a sweep of 270, and equal directions give the whole
    // ellipse.
    if (end <= start) {
        end += 2 * std::numbers::pi;
    }
    std::vector<WmfPoint> points = ellipsePoints(left, top, right, bottom, start, end - start);
    if (function == MetaArc) {
        addShape({std::move(points)}, false);
        return;
    }
    // The centre makes the closed outline run along two radii. A chord goes without it, so closing
    // joins the ends of the curve directly.
    if (function == MetaPie) {
        points.push_back(centre);
    }
    addShape({std::move(points)}, true);
}

// Handles both text records. Plain text stores count, string, y, x; extended text stores y, x,
// count, options, an optional rectangle, the string and optional advances. Both then share the
// same checks and styling.
void Reader::readText(ByteReader& params, bool extended, std::size_t paramBytes) {
    double x = 0;
    double y = 0;
    std::size_t count = 0;
    std::span<const std::uint8_t> bytes;
    WmfText text;
    if (extended) {
        y = params.i16();
        x = params.i16();
        count = params.u16();
        const std::uint16_t options = params.u16();
        // The rectangle takes up space in the record just when one of these options is set, so
        // reading it must depend on them or the string would be taken from the wrong place.
        if ((options & (kOpaqueBox | kClippingBox)) != 0) {
            const double left = params.i16();
            const double top = params.i16();
            const double right = params.i16();
            const double bottom = params.i16();
            text.boxFilled = (options & kOpaqueBox) != 0;
            text.boxClips = (options & kClippingBox) != 0;
            text.boxTopLeft = map(std::min(left, right), std::min(top, bottom));
            text.boxBottomRight = map(std::max(left, right), std::max(top, bottom));
        }
        bytes = params.bytes(std::min(count, params.remaining()));
        // Strings are padded to a whole 16-bit word: three characters are followed by one filler
        // byte.
        params.skip(count % 2);
        // Then, when the writer gave them, one advance per character.
        if (!params.overrun() && params.remaining() >= 2 * count) {
            text.advances.reserve(count);
            for (std::size_t i = 0; i < count; ++i) {
                // Pixels, never negative, and at most one frame width each.
                text.advances.push_back(std::min(mapLengthX(params.i16()), frameWidth_));
            }
        }
    } else {
        count = params.u16();
        bytes = params.bytes(std::min(count, params.remaining()));
        params.skip(count % 2);
        y = params.i16();
        x = params.i16();
    }
    (void)paramBytes;
    if (params.overrun() || bytes.empty() || !budgetAllows(1)) {
        return;
    }
    if ((state_.textAlign & 1) != 0) { // the text starts at the current position
        x = state_.currentX;
        y = state_.currentY;
    }
    std::string stored(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Text ends at its first NUL.
    stored = stored.substr(0, stored.find('\0'));
    if (stored.empty()) {
        return;
    }
    // Advances go with the characters that are left after the cut at NUL: four advances for a
    // string cut to two characters become two. They line up because each Windows-1252 byte is one
    // character, which is also why the stored length is used here and not the UTF-8 length.
    if (text.advances.size() < stored.size()) {
        text.advances.clear();
    } else {
        text.advances.resize(stored.size());
    }
    text.at = map(x, y);
    text.text = catalogue::windows1252ToUtf8(stored);
    const Font& font = state_.font.font;
    text.face = font.face;
    // The sign of the height is lost here and handed on separately as cellHeight below.
    text.height = std::clamp(mapLengthY(font.height), 1.0, frameHeight_);
    // Letters are about half as wide as they are high.
    if (!areaAllows(text.height * 0.6 * static_cast<double>(stored.size()), text.height)) {
        return;
    }
    text.cellHeight = font.height > 0;
    text.weight = font.weight;
    text.italic = font.italic;
    text.underline = font.underline;
    text.strikeOut = font.strikeOut;
    text.angle = font.angle;
    text.colour = state_.textColour;
    text.opaque = state_.opaqueBackground;
    text.background = state_.backgroundColour;
    // Drops bit 0, which was dealt with above, and other flags that WmfText has no name for.
    text.align = state_.textAlign & (WmfText::HorizontalMask | WmfText::VerticalMask);
    drawing_.commands.emplace_back(std::move(text));
}

// Cuts the named part out of the record's bitmap, turns it the right way round and adds it with
// its place in pixels. Cheap checks come before decoding, so a record that cannot be drawn costs
// little.
void Reader::readBitmap(ByteReader& params, std::uint16_t function, std::size_t paramBytes) {
    // The record's high byte is its parameter count when it carries no bitmap.
    const std::size_t wordsWithoutBitmap = function >> 8;
    // For 0x0940 the high byte is 9, so a record with 18 parameter bytes or fewer is taken to hold
    // no bitmap.
    if (paramBytes <= wordsWithoutBitmap * 2) {
        return; // a pattern fill without a bitmap
    }
    // The raster operation comes first in all three layouts; after it they differ.
    const std::uint32_t rop = params.u32();
    double sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
    double destX = 0, destY = 0, destWidth = 0, destHeight = 0;
    if (function == MetaStretchDib) {
        params.skip(2); // colour usage
        sourceHeight = params.i16();
        sourceWidth = params.i16();
        sourceY = params.i16();
        sourceX = params.i16();
        destHeight = params.i16();
        destWidth = params.i16();
        destY = params.i16();
        destX = params.i16();
    } else if (function == MetaDibStretchBlt) {
        sourceHeight = params.i16();
        sourceWidth = params.i16();
        sourceY = params.i16();
        sourceX = params.i16();
        destHeight = params.i16();
        destWidth = params.i16();
        destY = params.i16();
        destX = params.i16();
    } else {
        // This layout names no source size, because the copy does not scale: the destination size
        // serves for both.
        sourceY = params.i16();
        sourceX = params.i16();
        destHeight = params.i16();
        destWidth = params.i16();
        destY = params.i16();
        destX = params.i16();
        sourceWidth = destWidth;
        sourceHeight = destHeight;
    }
    if (rop != ropSourceCopy && rop != ropSourceAnd && rop != ropSourcePaint) {
        return;
    }
    if (params.overrun() || !budgetAllows(1)) {
        return;
    }
    // Whatever is left of the record is the bitmap, so each branch above must have consumed
    // exactly its own parameters.
    DecodedPicture dib = decodeDib(params.bytes(params.remaining()));
    if (!dib.ok() ||
        bitmapPixels_ + static_cast<std::int64_t>(dib.image.pixels.size()) > maximumPixels) {
        return;
    }
    bitmapPixels_ += static_cast<std::int64_t>(dib.image.pixels.size());

    // The part of the bitmap named as the source; its y counts from the bitmap's bottom row.
    const PixelImage& whole = dib.image;
    // The start is clamped first so that the room left for the width cannot be negative, as
    // std::clamp needs ordered bounds. In a bitmap 100 wide, a source at 80 with width 50 gives x0
    // = 80 and width = 20.
    const int x0 = std::clamp(static_cast<int>(sourceX), 0, whole.width);
    const int width = std::clamp(static_cast<int>(std::abs(sourceWidth)), 0, whole.width - x0);
    const int height0 = std::clamp(static_cast<int>(std::abs(sourceHeight)), 0, whole.height);
    const int bottomRow = std::clamp(static_cast<int>(sourceY), 0, whole.height);
    // Turns the count from the bottom into a row from the top: with 100 rows, a source y of 10 and
    // a height of 30, the part begins at row 60 and ends with row 89.
    const int y0 = std::max(0, whole.height - bottomRow - height0);
    const int height = std::min(height0, whole.height - y0);
    if (width <= 0 || height <= 0) {
        return;
    }
    // Mapping both corners covers negative sizes and negative extents together. Either one swaps
    // the corners and mirrors the picture; both at once cancel out.
    const WmfPoint a = map(destX, destY);
    const WmfPoint b = map(destX + destWidth, destY + destHeight);
    WmfBitmap bitmap;
    bitmap.x = std::min(a.x, b.x);
    bitmap.y = std::min(a.y, b.y);
    bitmap.width = std::abs(b.x - a.x);
    bitmap.height = std::abs(b.y - a.y);
    if (!areaAllows(bitmap.width, bitmap.height)) {
        return;
    }
    const bool mirrorX = b.x < a.x;
    const bool mirrorY = b.y < a.y;
    bitmap.image.width = width;
    bitmap.image.height = height;
    bitmap.image.pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // When mirrored, the row or column is read from its far end: with width 4, output
            // column 0 comes from x0 + 3.
            const int fromX = x0 + (mirrorX ? width - 1 - x : x);
            const int fromY = y0 + (mirrorY ? height - 1 - y : y);
            std::uint32_t pixel =
                whole.pixels[static_cast<std::size_t>(fromY) * whole.width + fromX];
            // A mask drawn with AND leaves white alone; a picture drawn with OR leaves black.
            if ((rop == ropSourceAnd && (pixel & 0xFFFFFFu) == 0xFFFFFFu) ||
                (rop == ropSourcePaint && (pixel & 0xFFFFFFu) == 0)) {
                // Zero clears the alpha as well as the colour, so the painter skips the pixel and
                // what lies beneath shows through. The tests above mask the alpha off, so colour
                // alone decides.
                pixel = 0;
            }
            bitmap.image.pixels[static_cast<std::size_t>(y) * width + x] = pixel;
        }
    }
    drawing_.commands.emplace_back(std::move(bitmap));
}

// The parameters reader covers this one record. Single coordinates are stored last argument first,
// which is why y is read before x throughout. The result is false for the end record alone;
// unknown or unusable records are passed over and playing goes on.
bool Reader::play(std::uint16_t function, ByteReader& params, std::size_t paramBytes) {
    switch (function) {
    case MetaEof:
        return false;
    case MetaSaveDc:
        if (saved_.size() < maximumSavedStates) {
            saved_.push_back(state_);
        }
        break;
    case MetaRestoreDc: {
        const int which = params.i16();
        // A negative number counts back from the newest state, so -1 is the last one saved. A
        // positive number names a state from the oldest, starting at 1: with three saved, 1 pops
        // three and 3 pops one. Zero, or a number beyond the stack, pops one.
        std::size_t pops = which < 0 ? static_cast<std::size_t>(-which) : 1;
        if (which > 0 && static_cast<std::size_t>(which) <= saved_.size()) {
            pops = saved_.size() - static_cast<std::size_t>(which) + 1;
        }
        // Popping stops at an empty stack, so asking for too many ends at the oldest state. The
        // object table and the budgets are not part of a state and stay as they are.
        while (pops-- > 0 && !saved_.empty()) {
            state_ = saved_.back();
            saved_.pop_back();
        }
        break;
    }
    case MetaSetWindowOrg: {
        state_.originY = params.i16();
        state_.originX = params.i16();
        break;
    }
    case MetaSetWindowExt: {
        const double y = params.i16();
        const double x = params.i16();
        // A zero extent would leave no scale, so the previous extents are kept.
        if (x != 0 && y != 0) {
            state_.extentX = x;
            state_.extentY = y;
        }
        break;
    }
    case MetaOffsetWindowOrg: {
        state_.originY += params.i16();
        state_.originX += params.i16();
        break;
    }
    case MetaScaleWindowExt: {
        const double yDenominator = params.i16();
        const double yNumerator = params.i16();
        const double xDenominator = params.i16();
        const double xNumerator = params.i16();
        // Zero numerators are refused along with zero denominators, as they would make the extent
        // zero. Scaling an extent of 1000 by 1/2 gives 500, which doubles the size of what
        // follows.
        if (xDenominator != 0 && yDenominator != 0 && xNumerator != 0 && yNumerator != 0) {
            state_.extentX = state_.extentX * xNumerator / xDenominator;
            state_.extentY = state_.extentY * yNumerator / yDenominator;
        }
        break;
    }
    case MetaSetBkMode:
        // Mode 2 is opaque; another value leaves the background showing through.
        state_.opaqueBackground = params.u16() == 2;
        break;
    case MetaSetBkColor:
        state_.backgroundColour = colourOf(params.u32());
        break;
    case MetaSetTextColor:
        state_.textColour = colourOf(params.u32());
        break;
    case MetaSetPolyFillMode:
        // Mode 2 is winding; another value means alternate.
        state_.winding = params.u16() == 2;
        break;
    case MetaSetTextAlign:
        state_.textAlign = params.u16();
        break;
    case MetaCreatePenIndirect: {
        Object pen;
        pen.kind = Object::Kind::Pen;
        // The low four bits choose the line style; the bits above them, which describe line ends
        // and joins, are not used.
        const int style = params.u16() & 0x0F;
        pen.logicalPenWidth = params.i16();
        // The width is stored as a point, and its y half has no meaning.
        params.skip(2);
        pen.pen.colour = colourOf(params.u32());
        static constexpr WmfPen::Style styles[] = {
            WmfPen::Style::Solid,   WmfPen::Style::Dash,       WmfPen::Style::Dot,
            WmfPen::Style::DashDot, WmfPen::Style::DashDotDot, WmfPen::Style::None,
            WmfPen::Style::Solid};
        // Style 6, a line kept inside the frame, is drawn as a plain solid line, and so are
        // unknown styles.
        pen.pen.style = style < 7 ? styles[style] : WmfPen::Style::Solid;
        createObject(pen);
        break;
    }
    case MetaCreateBrushIndirect: {
        Object brush;
        brush.kind = Object::Kind::Brush;
        const int style = params.u16();
        brush.brush.colour = colourOf(params.u32());
        // The hatch is read whatever the style but matters only to hatched brushes; the clamp
        // keeps it within the values WmfBrush lists.
        brush.brush.hatch = std::clamp(static_cast<int>(params.u16()), 0, 5);
        brush.brush.style = style == 1   ? WmfBrush::Style::None
                            : style == 2 ? WmfBrush::Style::Hatched
                                         : WmfBrush::Style::Solid;
        createObject(brush);
        break;
    }
    case MetaDibCreatePatternBrush:
    case MetaCreatePatternBrush: {
        // Patterns are shown as a mid grey fill: the shape stays visible.
        Object brush;
        brush.kind = Object::Kind::Brush;
        brush.brush.colour = argb(160, 160, 160);
        createObject(brush);
        break;
    }
    case MetaCreateFontIndirect: {
        Object font;
        font.kind = Object::Kind::Font;
        font.font.height = params.i16();
        params.skip(2); // width
        font.font.angle = params.i16() / 10.0;
        params.skip(2); // orientation
        font.font.weight = params.i16();
        font.font.italic = params.u8() != 0;
        font.font.underline = params.u8() != 0;
        font.font.strikeOut = params.u8() != 0;
        params.skip(5); // character set, precisions, quality, pitch and family
        // The name field is 32 bytes, but a record may end sooner. The name stops at its first
        // NUL, or fills the field when there is none.
        const auto face = params.bytes(std::min<std::size_t>(32, params.remaining()));
        std::string name(reinterpret_cast<const char*>(face.data()), face.size());
        font.font.face = catalogue::windows1252ToUtf8(name.substr(0, name.find('\0')));
        createObject(font);
        break;
    }
    case MetaCreatePalette:
    case MetaCreateRegion: {
        Object other;
        // Nothing is drawn with these, but they must occupy a slot so that the numbers of later
        // objects stay right.
        other.kind = Object::Kind::Other;
        createObject(other);
        break;
    }
    case MetaSelectObject: {
        const std::size_t index = params.u16();
        // A number out of range or an empty slot leaves the current selection in place.
        if (index < objects_.size() && objects_[index].has_value()) {
            const Object& object = *objects_[index];
            if (object.kind == Object::Kind::Pen) {
                state_.pen = object;
            } else if (object.kind == Object::Kind::Brush) {
                state_.brush = object;
            } else if (object.kind == Object::Kind::Font) {
                state_.font = object;
            }
        }
        break;
    }
    case MetaDeleteObject: {
        const std::size_t index = params.u16();
        if (index < objects_.size()) {
            // The slot is free for the next creation record, while a selected copy in the state
            // goes on being used.
            objects_[index].reset();
        }
        break;
    }
    case MetaMoveTo:
        state_.currentY = params.i16();
        state_.currentX = params.i16();
        break;
    case MetaLineTo: {
        const double y = params.i16();
        const double x = params.i16();
        // Each line becomes an open shape of its own. The current position moves on even if the
        // budget refuses the shape, so the next line still starts in the right place.
        addShape({{map(state_.currentX, state_.currentY), map(x, y)}}, false);
        state_.currentX = x;
        state_.currentY = y;
        break;
    }
    case MetaPolyline:
    case MetaPolygon: {
        const std::size_t count = params.u16();
        auto points = readPoints(params, count);
        // Also drops a record cut short, for which readPoints returns nothing.
        if (points.size() >= 2) {
            addShape({std::move(points)}, function == MetaPolygon);
        }
        break;
    }
    case MetaPolyPolygon: {
        const std::size_t polygons = params.u16();
        // The counts must fit in the record before space is reserved for them; the points of all
        // polygons follow them in one run.
        if (polygons * 2 > params.remaining()) {
            break;
        }
        std::vector<std::size_t> counts;
        counts.reserve(polygons);
        for (std::size_t i = 0; i < polygons; ++i) {
            counts.push_back(params.u16());
        }
        std::vector<std::vector<WmfPoint>> contours;
        for (std::size_t count : counts) {
            auto points = readPoints(params, count);
            // Once one polygon is cut short, the place of the next is unknown. Those read before
            // it are still drawn.
            if (points.size() != count) {
                break;
            }
            contours.push_back(std::move(points));
        }
        // The polygons form one shape so that the fill rule works across them: under the alternate
        // rule, one lying inside another cuts a hole.
        addShape(std::move(contours), true);
        break;
    }
    case MetaRectangle:
    case MetaEllipse:
    case MetaRoundRect: {
        double cornerHeight = 0, cornerWidth = 0;
        // A rounded rectangle has its corner size in front of the four sides that the three
        // records share.
        if (function == MetaRoundRect) {
            cornerHeight = params.i16();
            cornerWidth = params.i16();
        }
        const double bottom = params.i16();
        const double right = params.i16();
        const double top = params.i16();
        const double left = params.i16();
        if (params.overrun()) {
            break;
        }
        if (function == MetaEllipse) {
            addShape({ellipsePoints(left, top, right, bottom, 0, 2 * std::numbers::pi)}, true);
        } else if (function == MetaRoundRect && cornerWidth != 0 && cornerHeight != 0) {
            // The sides are put in order first, since the corner boxes are placed by adding and
            // subtracting sizes.
            const double l = std::min(left, right), r = std::max(left, right);
            const double t = std::min(top, bottom), b = std::max(top, bottom);
            // A corner ellipse is at most as wide and high as the rectangle, so corners cannot
            // overlap: width 300 on a rectangle 100 wide becomes 100, and the straight top and
            // bottom vanish.
            const double w = std::min(std::abs(cornerWidth), r - l);
            const double h = std::min(std::abs(cornerHeight), b - t);
            const double pi = std::numbers::pi;
            std::vector<WmfPoint> points;
            const auto corner = [&](double cl, double ct, double from) {
                auto arc = ellipsePoints(cl, ct, cl + w, ct + h, from, pi / 2);
                points.insert(points.end(), arc.begin(), arc.end());
            };
            // The quarter arcs follow one another counter-clockwise, and the jump from one to the
            // next draws the straight side. At scale 1, a 100 x 60 box with 20 x 20 corners ends
            // its first arc at (90, 0) and starts the second at (10, 0), which leaves the top edge
            // between them.
            corner(r - w, t, 0);
            corner(l, t, pi / 2);
            corner(l, b - h, pi);
            corner(r - w, b - h, 3 * pi / 2);
            addShape({std::move(points)}, true);
        } else {
            addShape({{map(left, top), map(right, top), map(right, bottom), map(left, bottom)}},
                     true);
        }
        break;
    }
    case MetaArc:
    case MetaPie:
    case MetaChord:
        readArc(params, function);
        break;
    case MetaSetPixel: {
        const std::uint32_t colour = colourOf(params.u32());
        const double y = params.i16();
        const double x = params.i16();
        const WmfPoint at = map(x, y);
        if (!budgetAllows(4)) {
            break;
        }
        // Built without addShape because the colour comes from the record, not from the selected
        // brush, and there must be no outline.
        WmfShape dot;
        dot.closed = true;
        dot.pen.style = WmfPen::Style::None;
        dot.brush.colour = colour;
        // The square is one output pixel on a side whatever the window's scale.
        dot.contours = {{at, {at.x + 1, at.y}, {at.x + 1, at.y + 1}, {at.x, at.y + 1}}};
        drawing_.commands.emplace_back(std::move(dot));
        break;
    }
    case MetaPatBlt: {
        const std::uint32_t rop = params.u32();
        const double height = params.i16();
        const double width = params.i16();
        const double y = params.i16();
        const double x = params.i16();
        // addShape takes its pen and brush from the state, so they are swapped for this one shape
        // and put back afterwards. An unsupported operation leaves before anything has been
        // changed.
        const WmfBrush saved = state_.brush.brush;
        const WmfPen savedPen = state_.pen.pen;
        if (rop == ropBlackness || rop == ropWhiteness) {
            state_.brush.brush = {WmfBrush::Style::Solid,
                                  rop == ropBlackness ? argb(0, 0, 0) : argb(255, 255, 255), 0};
        } else if (rop != ropPatternCopy) {
            break;
        }
        // The fill has no outline, whichever pen is selected.
        state_.pen.pen.style = WmfPen::Style::None;
        addShape({{map(x, y), map(x + width, y), map(x + width, y + height), map(x, y + height)}},
                 true);
        state_.brush.brush = saved;
        state_.pen.pen = savedPen;
        break;
    }
    case MetaTextOut:
    case MetaExtTextOut:
        readText(params, function == MetaExtTextOut, paramBytes);
        break;
    case MetaDibBitBlt:
    case MetaDibStretchBlt:
    case MetaStretchDib:
        readBitmap(params, function, paramBytes);
        break;
    default:
        break; // records that change nothing we draw
    }
    return true;
}

// The rectangle from the placeable header, in logical units. Right may be less than left, or
// bottom less than top; the sign then carries over into the window extent.
struct Frame {
    bool placeable = false;
    double left = 0, top = 0, right = 0, bottom = 0;
    double unitsPerInch = 1440;
};

// The first window origin and extent of a metafile without a placeable header.
bool firstWindow(std::span<const std::uint8_t> records, double& originX, double& originY,
                 double& extentX, double& extentY) {
    ByteReader reader(records);
    bool haveExtent = false;
    // A record needs at least six bytes, for its size and its function. The search gives up after
    // 10000 records.
    for (std::size_t count = 0; count < 10000 && reader.remaining() >= 6; ++count) {
        const std::size_t start = reader.position();
        const std::uint32_t words = reader.u32();
        const std::uint16_t function = reader.u16();
        // A record shorter than its own three words would not move the search forward.
        if (words < 3 || words > reader.size() / 2) {
            break;
        }
        if (function == MetaSetWindowOrg) {
            originY = reader.i16();
            originX = reader.i16();
        } else if (function == MetaSetWindowExt) {
            extentY = reader.i16();
            extentX = reader.i16();
            // An extent with a zero side does not count, and the search goes on.
            haveExtent = extentX != 0 && extentY != 0;
        } else if (function == MetaEof) {
            break;
        }
        // The origin may come before or after the extent, so the search continues through
        // neighbouring window records and stops at the first other record once an extent is known.
        if (haveExtent && function != MetaSetWindowOrg && function != MetaSetWindowExt) {
            break;
        }
        reader.seek(start + std::size_t{words} * 2);
    }
    return haveExtent;
}

} // namespace

// Looks at the headers alone. A placeable file must be long enough for both headers; otherwise the
// first three words of the standard header must fit.
bool looksLikeWmf(std::span<const std::uint8_t> bytes) {
    ByteReader reader(bytes);
    if (reader.u32() == placeableKey) {
        return bytes.size() >= placeableSize + metaHeaderSize;
    }
    reader.seek(0);
    const std::uint16_t type = reader.u16();
    const std::uint16_t headerWords = reader.u16();
    const std::uint16_t version = reader.u16();
    return !reader.overrun() && (type == 1 || type == 2) && headerWords == 9 &&
           (version == 0x0100 || version == 0x0300);
}

// Sets an error when the headers are unusable or no size can be found. Damage further on is not an
// error: the drawing keeps what was read up to that point.
ReadDrawing readWmf(std::span<const std::uint8_t> bytes) {
    ReadDrawing result;
    if (!looksLikeWmf(bytes)) {
        result.error = "not a Windows metafile";
        return result;
    }
    ByteReader reader(bytes);
    Frame frame;
    if (reader.u32() == placeableKey) {
        frame.placeable = true;
        reader.skip(2);
        frame.left = reader.i16();
        frame.top = reader.i16();
        frame.right = reader.i16();
        frame.bottom = reader.i16();
        const std::uint16_t inch = reader.u16();
        frame.unitsPerInch = inch != 0 ? inch : 1440;
        reader.seek(placeableSize);
    } else {
        reader.seek(0);
    }
    const std::size_t headerStart = reader.position();
    // The object count follows the type, header size, version and file size, which take up ten
    // bytes.
    reader.skip(10);
    const std::size_t objectCount = reader.u16();
    reader.seek(headerStart + metaHeaderSize);
    // A file without a placeable header has so far been checked for its first six bytes only.
    if (reader.overrun()) {
        result.error = "the metafile is cut short";
        return result;
    }
    const auto records = bytes.subspan(reader.position());

    double originX = 0, originY = 0, extentX = 0, extentY = 0;
    double width = 0, height = 0;
    if (frame.placeable) {
        originX = frame.left;
        originY = frame.top;
        // The signed extents go to the window so that a turned axis keeps its direction; the size
        // in pixels uses their absolute values.
        extentX = frame.right - frame.left;
        extentY = frame.bottom - frame.top;
        // A frame 2880 units wide at 1440 units per inch is two inches, or 192 pixels.
        width = std::abs(extentX) * screenDotsPerInch / frame.unitsPerInch;
        height = std::abs(extentY) * screenDotsPerInch / frame.unitsPerInch;
    } else if (firstWindow(records, originX, originY, extentX, extentY)) {
        width = std::abs(extentX);
        height = std::abs(extentY);
        const double larger = std::max(width, height);
        // Both sides shrink by the same factor: 4000 x 2000 becomes 1024 x 512.
        if (larger > unplacedMaximumSide) {
            width = width * unplacedMaximumSide / larger;
            height = height * unplacedMaximumSide / larger;
        }
    }
    // A side under half a pixel would round to nothing.
    if (extentX == 0 || extentY == 0 || width < 0.5 || height < 0.5) {
        result.error = "the metafile does not say its size";
        return result;
    }
    const double larger = std::max(width, height);
    if (larger > maximumOutputSide) {
        width = width * maximumOutputSide / larger;
        height = height * maximumOutputSide / larger;
    }
    WmfDrawing& drawing = result.drawing;
    // Shrinking a long, thin picture can bring its short side below half a pixel after the test
    // above, so each side is held to at least 1.
    drawing.width = std::max(1, static_cast<int>(std::lround(width)));
    drawing.height = std::max(1, static_cast<int>(std::lround(height)));

    // The frame uses the rounded sizes, so the starting window fills the output exactly.
    Reader player(drawing, drawing.width, drawing.height);
    player.setWindow(originX, originY, extentX, extentY);
    player.setObjectCount(objectCount);
    ByteReader walk(records);
    while (walk.remaining() >= 6) {
        const std::size_t start = walk.position();
        const std::uint32_t words = walk.u32();
        const std::uint16_t function = walk.u16();
        // Three words are already read, hence the 3: with four bytes left, a record of 5 words is
        // the longest that fits. This also keeps the parameter span below within the data, and the
        // lower bound ensures that the walk moves forward.
        if (words < 3 || words > walk.remaining() / 2 + 3) {
            break; // a record that claims more than is there ends the picture
        }
        const std::size_t paramBytes = (std::size_t{words} - 3) * 2;
        // With its own reader, a record that asks for too much cannot read into the next one.
        ByteReader params(records.subspan(walk.position(), paramBytes));
        if (!player.play(function, params, paramBytes)) {
            break;
        }
        // Moves by the stated size, however many of the parameters were read.
        walk.seek(start + std::size_t{words} * 2);
    }
    return result;
}

} // namespace shv::platform::decoders
