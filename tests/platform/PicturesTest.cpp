#include "platform/Pictures.h"

#include "platform/decoders/DibDecoder.h"
#include "platform/decoders/PcxDecoder.h"
#include "platform/decoders/WmfDrawing.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace shv::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& bytes, int value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}
void put32(Bytes& bytes, std::uint32_t value) {
    put16(bytes, static_cast<int>(value & 0xFFFF));
    put16(bytes, static_cast<int>(value >> 16));
}

std::span<const std::uint8_t> view(const Bytes& bytes) {
    return bytes;
}

// A Paintbrush header for the given layout.
Bytes pcxHeader(int width, int height, int bits, int planes, int bytesPerLine, int encoding = 1) {
    Bytes bytes{0x0A, 5, static_cast<std::uint8_t>(encoding), static_cast<std::uint8_t>(bits)};
    put16(bytes, 0);
    put16(bytes, 0);
    put16(bytes, width - 1);
    put16(bytes, height - 1);
    put16(bytes, 72);
    put16(bytes, 72);
    bytes.resize(16, 0);
    // EGA palette: entry i = (i*16, 255-i*16, i*8)
    for (int i = 0; i < 16; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(i * 16));
        bytes.push_back(static_cast<std::uint8_t>(255 - i * 16));
        bytes.push_back(static_cast<std::uint8_t>(i * 8));
    }
    bytes.push_back(0);
    bytes.push_back(static_cast<std::uint8_t>(planes));
    put16(bytes, bytesPerLine);
    bytes.resize(128, 0);
    return bytes;
}

QRgb pixel(const QImage& image, int x, int y) {
    return image.pixel(x, y);
}

TEST(Pictures, PaintbrushPicturesOfEveryLayoutDecode) {
    // 8 bits, run-length encoded, with a palette at the end: a 4 x 2 picture.
    Bytes eight = pcxHeader(4, 2, 8, 1, 4);
    for (int b : {0xC4, 0x01,                // four pixels of colour 1
                  0x02, 0xC2, 0x03, 0x05}) { // 2, then 3, 3, then 5
        eight.push_back(static_cast<std::uint8_t>(b));
    }
    eight.push_back(0x0C);
    for (int i = 0; i < 256; ++i) {
        eight.push_back(static_cast<std::uint8_t>(i));
        eight.push_back(static_cast<std::uint8_t>(255 - i));
        eight.push_back(0x40);
    }
    QString error;
    QImage image = decodePicture(view(eight), "eight.pcx", &error);
    ASSERT_FALSE(image.isNull()) << error.toStdString();
    EXPECT_EQ(image.size(), QSize(4, 2));
    EXPECT_EQ(pixel(image, 3, 0), qRgb(1, 254, 0x40));
    EXPECT_EQ(pixel(image, 0, 1), qRgb(2, 253, 0x40));
    EXPECT_EQ(pixel(image, 2, 1), qRgb(3, 252, 0x40));
    EXPECT_EQ(pixel(image, 3, 1), qRgb(5, 250, 0x40));

    // True colour: three planes per row, not encoded.
    Bytes rgb = pcxHeader(2, 1, 8, 3, 2, 0);
    for (int b : {10, 20, 30, 40, 50, 60}) {
        rgb.push_back(static_cast<std::uint8_t>(b));
    }
    image = decodePicture(view(rgb), "rgb.pcx", &error);
    ASSERT_FALSE(image.isNull()) << error.toStdString();
    EXPECT_EQ(pixel(image, 0, 0), qRgb(10, 30, 50));
    EXPECT_EQ(pixel(image, 1, 0), qRgb(20, 40, 60));

    // Sixteen colours in four one-bit planes: pixel 0 has bits 1,0,1,0 = 5, pixel 1 has 15.
    Bytes ega = pcxHeader(2, 1, 1, 4, 2, 0);
    for (int b : {0xC0, 0, 0x40, 0, 0xC0, 0, 0x40, 0}) {
        ega.push_back(static_cast<std::uint8_t>(b));
    }
    image = decodePicture(view(ega), "ega.pcx", &error);
    ASSERT_FALSE(image.isNull()) << error.toStdString();
    EXPECT_EQ(pixel(image, 0, 0), qRgb(5 * 16, 255 - 5 * 16, 5 * 8));
    EXPECT_EQ(pixel(image, 1, 0), qRgb(15 * 16, 255 - 15 * 16, 15 * 8));

    // Monochrome with the two palette entries given: 1 bit per pixel, 8 pixels in a byte.
    Bytes mono = pcxHeader(8, 1, 1, 1, 2, 0);
    mono.push_back(0xA0); // 1010 0000
    mono.push_back(0);
    image = decodePicture(view(mono), "mono.pcx", &error);
    ASSERT_FALSE(image.isNull()) << error.toStdString();
    EXPECT_EQ(pixel(image, 0, 0), qRgb(16, 239, 8));
    EXPECT_EQ(pixel(image, 1, 0), qRgb(0, 255, 0));
}

// Four-colour pictures: a header that lists colours keeps them; one made for the colour
// graphics adapter names its background colour and which of the adapter's palettes, dim or
// bright, the other three come from.
TEST(Pictures, FourColourPaintbrushPicturesTakeTheirColoursFromTheHeaderOrTheAdapter) {
    struct Case {
        const char* name;
        int background; // -1: the header lists its colours
        int mode;
        std::array<QRgb, 4> colours;
    };
    const std::vector<Case> cases = {
        {"listed",
         -1,
         0,
         {qRgb(0, 255, 0), qRgb(16, 239, 8), qRgb(32, 223, 16), qRgb(48, 207, 24)}},
        {"green red brown",
         0,
         0x00,
         {qRgb(0, 0, 0), qRgb(0, 0xAA, 0), qRgb(0xAA, 0, 0), qRgb(0xAA, 0x55, 0)}},
        {"bright, on blue",
         1,
         0x20,
         {qRgb(0, 0, 0xAA), qRgb(0x55, 0xFF, 0x55), qRgb(0xFF, 0x55, 0x55),
          qRgb(0xFF, 0xFF, 0x55)}},
        {"cyan magenta grey",
         0,
         0x40,
         {qRgb(0, 0, 0), qRgb(0, 0xAA, 0xAA), qRgb(0xAA, 0, 0xAA), qRgb(0xAA, 0xAA, 0xAA)}},
        {"bright cyan magenta white, on white",
         15,
         0x60,
         {qRgb(0xFF, 0xFF, 0xFF), qRgb(0x55, 0xFF, 0xFF), qRgb(0xFF, 0x55, 0xFF),
          qRgb(0xFF, 0xFF, 0xFF)}},
        {"without colour burst",
         0,
         0x80,
         {qRgb(0, 0, 0), qRgb(0, 0xAA, 0xAA), qRgb(0xAA, 0, 0), qRgb(0xAA, 0xAA, 0xAA)}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Bytes four = pcxHeader(4, 1, 2, 1, 2, 0);
        if (test.background >= 0) {
            std::fill(four.begin() + 16, four.begin() + 64, 0);
            four[16] = static_cast<std::uint8_t>(test.background << 4);
            four[19] = static_cast<std::uint8_t>(test.mode);
        }
        four.push_back(0x1B); // pixels 0, 1, 2, 3
        four.push_back(0);
        QString error;
        const QImage image = decodePicture(view(four), "four.pcx", &error);
        ASSERT_FALSE(image.isNull()) << error.toStdString();
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(pixel(image, x, 0), test.colours[static_cast<std::size_t>(x)]) << x;
        }
    }
}

TEST(Pictures, DamagedPaintbrushPicturesGiveAnErrorOrTheRowsThatWereRead) {
    Bytes cut = pcxHeader(2, 3, 8, 3, 2, 0);
    for (int b : {10, 20, 30, 40, 50, 60}) { // only the first of three rows
        cut.push_back(static_cast<std::uint8_t>(b));
    }
    const auto decoded = decoders::decodePcx(view(cut));
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.image.pixels[0], decoders::argb(10, 30, 50));
    EXPECT_EQ(decoded.image.pixels[2], decoders::argb(0, 0, 0));

    struct Case {
        const char* what;
        Bytes bytes;
    };
    Bytes huge = pcxHeader(60000, 60000, 8, 1, 60000);
    Bytes shortRows = pcxHeader(100, 1, 8, 1, 10);
    Bytes badLayout = pcxHeader(4, 4, 8, 2, 4);
    Bytes badEncoding = pcxHeader(4, 4, 8, 1, 4, 7);
    const Case cases[] = {
        {"huge", huge},
        {"short rows", shortRows},
        {"two planes of 8 bits", badLayout},
        {"unknown encoding", badEncoding},
        {"header only half there", Bytes(huge.begin(), huge.begin() + 60)},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_TRUE(decodePicture(view(c.bytes), "bad.pcx", &error).isNull()) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
}

// Builds a placeable metafile record by record.
class MetafileBuilder {
public:
    MetafileBuilder(int width, int height, int unitsPerInch = 96) {
        put32(bytes_, 0x9AC6CDD7u);
        put16(bytes_, 0);
        put16(bytes_, 0);
        put16(bytes_, 0);
        put16(bytes_, width);
        put16(bytes_, height);
        put16(bytes_, unitsPerInch);
        put32(bytes_, 0);
        put16(bytes_, 0);
        header_ = bytes_.size();
        put16(bytes_, 1);
        put16(bytes_, 9);
        put16(bytes_, 0x0300);
        put32(bytes_, 0);
        put16(bytes_, 8);
        put32(bytes_, 0);
        put16(bytes_, 0);
    }
    MetafileBuilder& record(std::uint16_t function, const std::vector<int>& words,
                            const Bytes& tail = {}) {
        put32(bytes_, static_cast<std::uint32_t>(3 + words.size() + (tail.size() + 1) / 2));
        put16(bytes_, function);
        for (int word : words) {
            put16(bytes_, word);
        }
        bytes_.insert(bytes_.end(), tail.begin(), tail.end());
        if (tail.size() % 2 == 1) {
            bytes_.push_back(0);
        }
        return *this;
    }
    MetafileBuilder& window(int x, int y, int width, int height) {
        record(0x020B, {y, x});
        return record(0x020C, {height, width});
    }
    MetafileBuilder& solidBrush(std::uint32_t colorRef) {
        return record(
            0x02FC, {0, static_cast<int>(colorRef & 0xFFFF), static_cast<int>(colorRef >> 16), 0});
    }
    MetafileBuilder& nullPen() { return record(0x02FA, {5, 0, 0, 0, 0}); }
    MetafileBuilder& select(int index) { return record(0x012D, {index}); }
    MetafileBuilder& rectangle(int left, int top, int right, int bottom) {
        return record(0x041B, {bottom, right, top, left});
    }
    Bytes finish() {
        record(0x0000, {});
        return bytes_;
    }

private:
    Bytes bytes_;
    std::size_t header_ = 0;
};

// A 2 x 2 bitmap of 24 bits, bottom row first: red green / blue white.
Bytes smallDib() {
    Bytes dib;
    put32(dib, 40);
    put32(dib, 2);
    put32(dib, 2);
    put16(dib, 1);
    put16(dib, 24);
    put32(dib, 0);
    for (int i = 0; i < 5; ++i) {
        put32(dib, 0);
    }
    // bottom row: blue, white (BGR), padded to 8 bytes
    for (int b : {255, 0, 0, 255, 255, 255, 0, 0}) {
        dib.push_back(static_cast<std::uint8_t>(b));
    }
    // top row: red, green
    for (int b : {0, 0, 255, 0, 255, 0, 0, 0}) {
        dib.push_back(static_cast<std::uint8_t>(b));
    }
    return dib;
}

TEST(Pictures, MetafilesDrawTheirShapesTextAndBitmapsAtTheirNaturalSize) {
    MetafileBuilder metafile(200, 100); // 96 units an inch: 200 x 100 pixels
    metafile.window(0, 0, 2000, 1000)
        .solidBrush(0x000000FF) // red (the colour reference is blue-green-red)
        .select(0)
        .nullPen()
        .select(1)
        .rectangle(0, 0, 1000, 500)
        .solidBrush(0x00FF0000) // blue
        .select(2)
        .record(0x0418, {1000, 2000, 500, 1000})        // ellipse, lower right
        .record(0x0324, {3, 0, 600, 400, 600, 0, 1000}) // triangle, lower left
        .record(0x0F43, {0x0020, 0x00CC, 0, 2, 2, 0, 0, 500, 1000, 0, 1000},
                smallDib()); // upper right
    const Bytes bytes = metafile.finish();
    QString error;
    const QImage image = decodePicture(view(bytes), "shapes.wmf", &error);
    ASSERT_FALSE(image.isNull()) << error.toStdString();
    EXPECT_EQ(image.size(), QSize(200, 100));
    EXPECT_EQ(image.pixelColor(50, 25), QColor(255, 0, 0));  // the rectangle
    EXPECT_EQ(image.pixelColor(150, 75), QColor(0, 0, 255)); // the ellipse's centre
    EXPECT_EQ(image.pixelColor(101, 99).alpha(), 0);         // outside the ellipse
    EXPECT_EQ(image.pixelColor(3, 70), QColor(0, 0, 255));   // inside the triangle
    EXPECT_EQ(image.pixelColor(95, 55).alpha(), 0);          // outside it
    // The bitmap fills the upper right quarter: red green over blue white.
    EXPECT_EQ(image.pixelColor(110, 10), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(190, 10), QColor(0, 255, 0));
    EXPECT_EQ(image.pixelColor(110, 40), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(190, 40), QColor(255, 255, 255));
    // Enlarged, its pixels stay sharp up to their edges.
    EXPECT_EQ(image.pixelColor(148, 23), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(152, 23), QColor(0, 255, 0));
}

TEST(Pictures, MetafileTextIsDrawnInItsFontAndColour) {
    Bytes font;
    put16(font, -40); // 40 units high
    for (int i = 0; i < 3; ++i) {
        put16(font, 0);
    }
    put16(font, 700);
    for (int i = 0; i < 8; ++i) {
        font.push_back(0);
    }
    for (char c : std::string("Arial")) {
        font.push_back(static_cast<std::uint8_t>(c));
    }
    font.resize(font.size() + 27, 0);
    MetafileBuilder placed(200, 60);
    // TEXTOUT: the string, then its position (y, x).
    Bytes textRecord{'B', 'o', 'o', 'k', 's', 0};
    Bytes tail(textRecord.begin(), textRecord.end());
    put16(tail, 10); // y
    put16(tail, 10); // x
    placed.window(0, 0, 200, 60)
        .record(0x02FB, {}, font)
        .select(0)
        .record(0x0209, {0x0000, 0x0000})
        .record(0x0102, {1})
        .record(0x0521, {5}, tail);
    const Bytes bytes = placed.finish();
    QString error;
    const QImage image = decodePicture(view(bytes), "text.wmf", &error);
    ASSERT_FALSE(image.isNull()) << error.toStdString();
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            dark += c.alpha() > 200 && c.value() < 60 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 200); // five bold letters of 40 pixels
    EXPECT_EQ(image.pixelColor(195, 55).alpha(), 0);
}

// Extended text: the writer's own spacing of the letters, and the rectangle that clips the
// text or is filled with the background colour first.
TEST(Pictures, MetafileExtendedTextKeepsItsSpacingAndRectangle) {
    Bytes font;
    put16(font, -40);
    for (int i = 0; i < 3; ++i) {
        put16(font, 0);
    }
    put16(font, 700);
    for (int i = 0; i < 8; ++i) {
        font.push_back(0);
    }
    for (char c : std::string("Arial")) {
        font.push_back(static_cast<std::uint8_t>(c));
    }
    font.resize(font.size() + 27, 0);
    struct Case {
        const char* name;
        int options;
        std::vector<int> box;      // left, top, right, bottom
        std::vector<int> advances; // none: the font's spacing
        int rightmostInk;          // the ink ends left of this column
        int leftmostInkBeyond;     // some ink at or right of this column (-1: none expected)
    };
    const std::vector<Case> cases = {
        {"own spacing", 0, {}, {}, 80, -1},
        {"spread letters", 0, {}, {150, 150}, 200, 150},
        {"clipped", 4, {0, 0, 100, 60}, {150, 150}, 100, -1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<int> words{10, 10, 2, test.options};
        words.insert(words.end(), test.box.begin(), test.box.end());
        Bytes tail{'I', 'I'};
        for (int advance : test.advances) {
            put16(tail, advance);
        }
        MetafileBuilder metafile(200, 60);
        metafile.window(0, 0, 200, 60)
            .record(0x02FB, {}, font)
            .select(0)
            .record(0x0209, {0x0000, 0x0000})
            .record(0x0A32, words, tail);
        const Bytes bytes = metafile.finish();
        QString error;
        const QImage image = decodePicture(view(bytes), "text.wmf", &error);
        ASSERT_FALSE(image.isNull()) << error.toStdString();
        int right = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() > 200 && c.value() < 60) {
                    right = std::max(right, x);
                }
            }
        }
        EXPECT_GT(right, 10) << "some ink";
        EXPECT_LT(right, test.rightmostInk);
        if (test.leftmostInkBeyond >= 0) {
            EXPECT_GE(right, test.leftmostInkBeyond);
        }
    }

    // An opaque rectangle is filled with the background colour (green here) before the text.
    MetafileBuilder opaque(200, 60);
    Bytes tail{'I', 'I'};
    opaque.window(0, 0, 200, 60)
        .record(0x02FB, {}, font)
        .select(0)
        .record(0x0201, {0xFF00, 0x0000}) // background colour
        .record(0x0A32, {10, 10, 2, 2, 120, 0, 200, 60}, tail);
    const Bytes bytes = opaque.finish();
    const QImage image = decodePicture(view(bytes), "opaque.wmf");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixelColor(190, 55), QColor(0, 255, 0));
    EXPECT_EQ(image.pixelColor(110, 55).alpha(), 0);
}

TEST(Pictures, HostileMetafilesEndSafely) {
    QString error;
    // A record that claims to be longer than the file: the picture ends there.
    MetafileBuilder lying(100, 100);
    lying.window(0, 0, 100, 100).solidBrush(0x000000FF).select(0).rectangle(0, 0, 100, 100);
    Bytes bytes = lying.finish();
    bytes.insert(bytes.end() - 6, {0xFF, 0xFF, 0xFF, 0x7F, 0x24, 0x03});
    EXPECT_FALSE(decodePicture(view(bytes), "lying.wmf", &error).isNull());

    // No size at all.
    MetafileBuilder empty(0, 0);
    EXPECT_TRUE(decodePicture(view(empty.finish()), "nosize.wmf", &error).isNull());
    EXPECT_FALSE(error.isEmpty());

    // A huge frame is drawn at the bounded size.
    MetafileBuilder huge(30000, 30000, 1);
    const auto drawing = decoders::readWmf(view(huge.finish()));
    ASSERT_TRUE(drawing.ok());
    EXPECT_LE(drawing.drawing.width, decoders::maximumOutputSide);

    // Very many full-frame fills stop at the painting budget.
    MetafileBuilder flood(1000, 1000);
    flood.window(0, 0, 1000, 1000).solidBrush(0x00808080).select(0);
    for (int i = 0; i < 2000; ++i) {
        flood.rectangle(0, 0, 1000, 1000);
    }
    const auto flooded = decoders::readWmf(view(flood.finish()));
    ASSERT_TRUE(flooded.ok());
    EXPECT_LE(flooded.drawing.commands.size(),
              static_cast<std::size_t>(decoders::maximumFillArea / 1'000'000) + 1);

    // Very many frame-sized bitmaps stop at the same budget; small texts beside them do not.
    MetafileBuilder stretched(1000, 1000);
    stretched.window(0, 0, 1000, 1000);
    Bytes label{'A', 'B'};
    put16(label, 0);
    put16(label, 0);
    for (int i = 0; i < 1000; ++i) {
        stretched.record(0x0F43, {0x0020, 0x00CC, 0, 2, 2, 0, 0, 1000, 1000, 0, 0}, smallDib());
        stretched.record(0x0521, {2}, label);
    }
    const auto bitmaps = decoders::readWmf(view(stretched.finish()));
    ASSERT_TRUE(bitmaps.ok());
    std::size_t bitmapCount = 0;
    std::size_t textCount = 0;
    for (const auto& command : bitmaps.drawing.commands) {
        bitmapCount += std::holds_alternative<decoders::WmfBitmap>(command) ? 1 : 0;
        textCount += std::holds_alternative<decoders::WmfText>(command) ? 1 : 0;
    }
    EXPECT_LE(bitmapCount, static_cast<std::size_t>(decoders::maximumFillArea / 1'000'000));
    EXPECT_GT(bitmapCount, 100u);
    // Small texts fit in what the budget has left: the later ones are still there.
    EXPECT_GT(textCount, 900u);

    // Selecting and deleting objects that do not exist, a polygon claiming more points than
    // its record holds, a restore without a save, and a bitmap with a lying header.
    MetafileBuilder odd(50, 50);
    Bytes badDib = smallDib();
    badDib[4] = 0xFF; // width 255: rows beyond the data
    odd.window(0, 0, 50, 50)
        .select(40)
        .record(0x01F0, {999})
        .record(0x0324, {30000, 1, 2})
        .record(0x0127, {-5})
        .record(0x0F43, {0x0020, 0x00CC, 0, 2, 2, 0, 0, 50, 50, 0, 0}, badDib);
    EXPECT_FALSE(decodePicture(view(odd.finish()), "odd.wmf", &error).isNull());
}

TEST(Pictures, BitmapsInsideMetafilesDecodeInTheirDepths) {
    // 1 bit with a two-colour table, rows padded to four bytes.
    Bytes mono;
    put32(mono, 40);
    put32(mono, 3);
    put32(mono, -1); // top-down
    put16(mono, 1);
    put16(mono, 1);
    for (int i = 0; i < 6; ++i) {
        put32(mono, 0);
    }
    for (int b : {0, 0, 0, 0, 255, 255, 255, 0}) { // black, white
        mono.push_back(static_cast<std::uint8_t>(b));
    }
    for (int b : {0xA0, 0, 0, 0}) { // 101
        mono.push_back(static_cast<std::uint8_t>(b));
    }
    auto decoded = decoders::decodeDib(view(mono));
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    EXPECT_EQ(decoded.image.pixels[0], decoders::argb(255, 255, 255));
    EXPECT_EQ(decoded.image.pixels[1], decoders::argb(0, 0, 0));
    EXPECT_EQ(decoded.image.pixels[2], decoders::argb(255, 255, 255));

    // 8 bits run-length encoded: three of colour 1, end of line, one literal pair, end.
    Bytes rle;
    put32(rle, 40);
    put32(rle, 3);
    put32(rle, 2);
    put16(rle, 1);
    put16(rle, 8);
    put32(rle, 1);
    put32(rle, 0);
    put32(rle, 0);
    put32(rle, 0);
    put32(rle, 2); // two colours
    put32(rle, 0);
    for (int b : {0, 0, 0, 0, 0, 0, 255, 0}) { // black, red
        rle.push_back(static_cast<std::uint8_t>(b));
    }
    for (int b : {3, 1, 0, 0, 0, 3, 1, 0, 1, 0, 0, 1}) {
        rle.push_back(static_cast<std::uint8_t>(b));
    }
    decoded = decoders::decodeDib(view(rle));
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    // Bottom-up: the first line read is the lower row.
    EXPECT_EQ(decoded.image.pixels[3], decoders::argb(255, 0, 0));
    EXPECT_EQ(decoded.image.pixels[5], decoders::argb(255, 0, 0));
    EXPECT_EQ(decoded.image.pixels[0], decoders::argb(255, 0, 0));
    EXPECT_EQ(decoded.image.pixels[1], decoders::argb(0, 0, 0));

    Bytes unknown = mono;
    unknown[0] = 99;
    EXPECT_FALSE(decoders::decodeDib(view(unknown)).ok());
}

class PictureFiles : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(folder.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QTemporaryDir folder;
};

TEST_F(PictureFiles, TheCommonFormatsLoadThroughQt) {
    QImage original(7, 5, QImage::Format_RGB32);
    original.fill(QColor(200, 30, 40));
    for (const char* format : {"PNG", "BMP", "JPEG", "ICO"}) {
        const QString path = QDir(folder.path()).filePath(QString("picture.%1").arg(format));
        ASSERT_TRUE(original.save(path, format)) << format;
        QString error;
        const QImage loaded = loadPicture(path, &error);
        ASSERT_FALSE(loaded.isNull()) << format << " " << error.toStdString();
        EXPECT_EQ(loaded.size(), original.size()) << format;
        EXPECT_TRUE(error.isEmpty());
    }
    // A one-pixel GIF made by hand (Qt reads GIF but does not write it).
    const QByteArray gif = QByteArray::fromHex(
        "47494638396101000100800000ff000000000021f90400000000002c00000000010001000002024401003b");
    QString error;
    const QImage loaded = loadPicture(write("dot.gif", gif), &error);
    ASSERT_FALSE(loaded.isNull()) << error.toStdString();
    EXPECT_EQ(loaded.pixelColor(0, 0), QColor(255, 0, 0));
    // The kind comes from the bytes: a PNG named .GIF still shows.
    ASSERT_TRUE(original.save(QDir(folder.path()).filePath("wrong.GIF"), "PNG"));
    EXPECT_FALSE(loadPicture(QDir(folder.path()).filePath("wrong.GIF")).isNull());
}

TEST_F(PictureFiles, MissingEmptyAndUnreadableFilesGiveAnErrorNotAPicture) {
    struct Case {
        const char* what;
        QString path;
    };
    const QString truncatedPng = [&] {
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(Qt::green);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return write("cut.png", bytes.left(bytes.size() / 3));
    }();
    QFile sparse(QDir(folder.path()).filePath("huge.bmp"));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    ASSERT_TRUE(sparse.resize(65LL * 1024 * 1024));
    sparse.close();
    const Case cases[] = {
        {"blank path", ""},
        {"missing file", QDir(folder.path()).filePath("nothing.gif")},
        {"a folder", folder.path()},
        {"an empty file", write("empty.gif", {})},
        {"text", write("notes.jpg", "these are not the pixels you are looking for")},
        {"a cut PNG", truncatedPng},
        {"over the size bound", sparse.fileName()},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_TRUE(loadPicture(c.path, &error).isNull()) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
    EXPECT_TRUE(loadPicture(QDir(folder.path()).filePath("nothing.gif")).isNull());
}

} // namespace
} // namespace shv::platform
