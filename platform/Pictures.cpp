/*
 * Turns picture files into QImages. loadPicture checks and reads the file and passes its bytes to
 * decodePicture, which picks the decoder by content: metafiles are read into a list of commands
 * and painted here, Paintbrush pictures are copied row by row, and the rest goes to Qt's image
 * reader. A refusal goes through refuse, which returns a null image and leaves the reason in the
 * caller's error text, if there is one.
 */
#include "platform/Pictures.h"

#include "platform/Fonts.h"
#include "platform/decoders/PcxDecoder.h"
#include "platform/decoders/WmfDrawing.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

namespace shv::platform {

namespace {

namespace decoders = shv::platform::decoders;

QImage refuse(QString* error, const QString& text) {
    if (error != nullptr) {
        *error = text;
    }
    return {};
}

QImage toImage(const decoders::PixelImage& pixels) {
    QImage image(pixels.width, pixels.height, QImage::Format_ARGB32);
    if (image.isNull()) {
        return image;
    }
    for (int y = 0; y < pixels.height; ++y) {
        // Widened to size_t before the multiplication, so that the offset of a row in a large
        // picture does not overflow int. Rows are copied one at a time because QImage decides
        // where its scan lines lie.
        const std::uint32_t* row =
            pixels.pixels.data() + static_cast<std::size_t>(y) * pixels.width;
        std::copy(row, row + pixels.width, reinterpret_cast<QRgb*>(image.scanLine(y)));
    }
    return image;
}

QColor colour(std::uint32_t argb) {
    return QColor::fromRgba(argb);
}

QPen toPen(const decoders::WmfPen& pen) {
    using Style = decoders::WmfPen::Style;
    Qt::PenStyle style = Qt::SolidLine;
    switch (pen.style) {
    case Style::Dash:
        style = Qt::DashLine;
        break;
    case Style::Dot:
        style = Qt::DotLine;
        break;
    case Style::DashDot:
        style = Qt::DashDotLine;
        break;
    case Style::DashDotDot:
        style = Qt::DashDotDotLine;
        break;
    case Style::None:
        // Leaves before a QPen is built, since even a QPen of width 0 would draw a line one pixel
        // wide.
        return Qt::NoPen;
    case Style::Solid:
        break;
    }
    QPen result(colour(pen.colour), pen.width, style, Qt::RoundCap, Qt::RoundJoin);
    return result;
}

QBrush toBrush(const decoders::WmfBrush& brush) {
    using Style = decoders::WmfBrush::Style;
    if (brush.style == Style::None) {
        return Qt::NoBrush;
    }
    if (brush.style == Style::Hatched) {
        static constexpr Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,
                                                     Qt::FDiagPattern, Qt::BDiagPattern,
                                                     Qt::CrossPattern, Qt::DiagCrossPattern};
        // The table is indexed by the hatch number, and the clamp keeps numbers outside 0 to 5
        // within it: 9 gives the diagonal cross, -1 the horizontal lines.
        return QBrush(colour(brush.colour), hatches[std::clamp(brush.hatch, 0, 5)]);
    }
    return QBrush(colour(brush.colour));
}

// The contours go into one path, so the fill rule sees them together: under the odd-even rule a
// contour inside another cuts a hole, which separate paths would fill. The fill comes first so
// that it does not cover the inner half of the outline.
void paintShape(QPainter& painter, const decoders::WmfShape& shape) {
    QPainterPath path;
    path.setFillRule(shape.winding ? Qt::WindingFill : Qt::OddEvenFill);
    for (const auto& contour : shape.contours) {
        if (contour.empty()) {
            continue;
        }
        path.moveTo(contour.front().x, contour.front().y);
        for (std::size_t i = 1; i < contour.size(); ++i) {
            path.lineTo(contour[i].x, contour[i].y);
        }
        if (shape.closed) {
            path.closeSubpath();
        }
    }
    if (shape.closed) {
        painter.fillPath(path, toBrush(shape.brush));
    }
    painter.strokePath(path, toPen(shape.pen));
}

// The text is laid out around its reference point: dx and baseline say where it starts relative to
// that point, and the painter is then moved there and turned.
void paintText(QPainter& painter, const decoders::WmfText& text) {
    using Align = decoders::WmfText;
    QFont font(mappedFamily(QString::fromStdString(text.face)));
    // A cell height includes the leading above the letters.
    font.setPixelSize(std::max(1, qRound(text.cellHeight ? text.height * 0.85 : text.height)));
    font.setWeight(
        static_cast<QFont::Weight>(std::clamp(text.weight == 0 ? 400 : text.weight, 100, 900)));
    font.setItalic(text.italic);
    font.setUnderline(text.underline);
    font.setStrikeOut(text.strikeOut);
    const QString shown = QString::fromStdString(text.text);
    const QFontMetricsF metrics(font);
    // Extended text may give each character's advance; its width is then their sum.
    const bool spaced = !text.advances.empty() && text.advances.size() == std::size_t(shown.size());
    qreal width = 0;
    // If the number of advances differs from the number of characters, the font's own widths are
    // used, which keeps the index into the advances in range when drawing.
    if (spaced) {
        for (const double advance : text.advances) {
            width += advance;
        }
    } else {
        width = metrics.horizontalAdvance(shown);
    }
    qreal dx = 0;
    // For a text 40 wide, right alignment starts it at -40 and centring at -20.
    switch (text.align & Align::HorizontalMask) {
    case Align::Right:
        dx = -width;
        break;
    case Align::Center:
        dx = -width / 2;
        break;
    default:
        break;
    }
    // The point marks the top of the text unless the alignment says otherwise, while drawText
    // expects the baseline, which lies one ascent lower. For bottom alignment it lies one descent
    // above the point.
    qreal baseline = metrics.ascent();
    switch (text.align & Align::VerticalMask) {
    case Align::Bottom:
        baseline = -metrics.descent();
        break;
    case Align::Baseline:
        baseline = 0;
        break;
    default:
        break;
    }
    // Brackets the clip, the shift and the rotation, which would otherwise carry over to the
    // commands painted after this one.
    painter.save();
    const QRectF box(QPointF(text.boxTopLeft.x, text.boxTopLeft.y),
                     QPointF(text.boxBottomRight.x, text.boxBottomRight.y));
    if (text.boxFilled) {
        painter.fillRect(box, colour(text.background));
    }
    if (text.boxClips) {
        painter.setClipRect(box, Qt::IntersectClip);
    }
    // The box above is in the drawing's coordinates and so is filled and clipped before this; the
    // text and its own background come after and turn with the angle. QPainter turns clockwise for
    // a positive angle, hence the minus sign.
    painter.translate(text.at.x, text.at.y);
    painter.rotate(-text.angle);
    if (text.opaque) {
        painter.fillRect(QRectF(dx, baseline - metrics.ascent(), width, metrics.height()),
                         colour(text.background));
    }
    painter.setFont(font);
    painter.setPen(colour(text.colour));
    if (spaced) {
        qreal x = dx;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            painter.drawText(QPointF(x, baseline), QString(shown[i]));
            x += text.advances[static_cast<std::size_t>(i)];
        }
    } else {
        painter.drawText(QPointF(dx, baseline), shown);
    }
    painter.restore();
}

QImage paintDrawing(const decoders::WmfDrawing& drawing) {
    QImage image(drawing.width, drawing.height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        return image;
    }
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(image.rect());
    for (const decoders::WmfCommand& command : drawing.commands) {
        if (const auto* shape = std::get_if<decoders::WmfShape>(&command)) {
            paintShape(painter, *shape);
        } else if (const auto* text = std::get_if<decoders::WmfText>(&command)) {
            paintText(painter, *text);
        } else if (const auto* bitmap = std::get_if<decoders::WmfBitmap>(&command)) {
            // Enlarged bitmaps keep their pixels sharp, as the system draws them; reduced
            // ones are smoothed.
            const bool enlarged =
                bitmap->width > bitmap->image.width || bitmap->height > bitmap->image.height;
            // The hint stays on the painter, so it is set anew for each bitmap. One stretched side
            // is enough to count as enlarged: 50 x 50 pixels drawn at 100 x 25 are not smoothed.
            painter.setRenderHint(QPainter::SmoothPixmapTransform, !enlarged);
            painter.drawImage(QRectF(bitmap->x, bitmap->y, bitmap->width, bitmap->height),
                              toImage(bitmap->image));
        }
    }
    painter.end();
    return image;
}

QImage readWithQt(std::span<const std::uint8_t> bytes, const QString& name, QString* error) {
    // fromRawData does not copy, so the caller's bytes have to stay valid until the reader is
    // done.
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // Qt takes this limit in megabytes; at 4 bytes a pixel, 16777216 pixels would give 64.
    reader.setAllocationLimit(static_cast<int>(decoders::maximumPixels * 4 / (1024 * 1024)));
    if (!reader.canRead()) {
        return refuse(error, QStringLiteral("%1 is not a picture this program can show").arg(name));
    }
    // Some formats do not tell their size before decoding; those pass here and are held by the
    // allocation limit.
    const QSize size = reader.size();
    if (size.isValid() && !decoders::sizeAllowed(size.width(), size.height())) {
        return refuse(error, QStringLiteral("the picture %1 is too large to show").arg(name));
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        return refuse(
            error,
            QStringLiteral("the picture %1 cannot be read: %2").arg(name, reader.errorString()));
    }
    // Drop the reference to the caller's bytes.
    image.detach();
    return image;
}

} // namespace

QImage decodePicture(std::span<const std::uint8_t> bytes, const QString& name, QString* error) {
    if (error != nullptr) {
        error->clear();
    }
    if (bytes.empty()) {
        return refuse(error, QStringLiteral("the picture file %1 is empty").arg(name));
    }
    if (decoders::looksLikeWmf(bytes)) {
        const decoders::ReadDrawing drawing = decoders::readWmf(bytes);
        if (!drawing.ok()) {
            return refuse(error, QStringLiteral("the metafile %1 cannot be shown: %2")
                                     .arg(name, QString::fromStdString(drawing.error)));
        }
        QImage image = paintDrawing(drawing.drawing);
        return image.isNull() ? refuse(error, QStringLiteral("the metafile %1 is too large to "
                                                             "show")
                                                  .arg(name))
                              : image;
    }
    if (decoders::looksLikePcx(bytes)) {
        const decoders::DecodedPicture picture = decoders::decodePcx(bytes);
        if (!picture.ok()) {
            return refuse(error, QStringLiteral("the Paintbrush picture %1 cannot be shown: %2")
                                     .arg(name, QString::fromStdString(picture.error)));
        }
        return toImage(picture.image);
    }
    return readWithQt(bytes, name, error);
}

QImage loadPicture(const QString& path, QString* error) {
    if (error != nullptr) {
        error->clear();
    }
    if (path.trimmed().isEmpty()) {
        return refuse(error, QStringLiteral("no picture file is named"));
    }
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (!info.exists()) {
        return refuse(error, QStringLiteral("the picture file %1 does not exist").arg(path));
    }
    if (!info.isFile()) {
        return refuse(error, QStringLiteral("%1 is not a file").arg(path));
    }
    if (info.size() > static_cast<qint64>(decoders::maximumFileBytes)) {
        return refuse(error, QStringLiteral("the picture file %1 is too large to show").arg(name));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return refuse(error, QStringLiteral("the picture file %1 cannot be opened: %2")
                                 .arg(path, file.errorString()));
    }
    // One byte more than the limit is asked for, so a file that has grown since the size check, or
    // that reports too small a size, is recognised without being read whole.
    const QByteArray bytes = file.read(static_cast<qint64>(decoders::maximumFileBytes) + 1);
    if (bytes.size() > static_cast<qsizetype>(decoders::maximumFileBytes)) {
        return refuse(error, QStringLiteral("the picture file %1 is too large to show").arg(name));
    }
    return decodePicture(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                   static_cast<std::size_t>(bytes.size())),
                         name, error);
}

} // namespace shv::platform
