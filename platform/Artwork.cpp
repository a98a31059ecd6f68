#include "platform/Artwork.h"

#include "platform/Fonts.h"

#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QSvgRenderer>
#include <mutex>
#include <optional>

// The resources live in a static library: nothing would pull them into a program unless they
// are registered by name (outside any namespace, as Qt requires).
static void registerArtworkResources() {
    Q_INIT_RESOURCE(artwork);
}

namespace shv::platform {

namespace {

const QColor letterColour(0x1f, 0x3a, 0x70);
constexpr int letterTileSide = 16;
constexpr int pointerSide = 32;
constexpr QPoint pointerHotSpot(12, 12);

QString resourcePath(QStringView name) {
    static std::once_flag registered;
    std::call_once(registered, registerArtworkResources);
    return QStringLiteral(":/artwork/") + name.toString().trimmed().toLower();
}

// The letter of an index button's file name: "LA.ICO" is A, "KA.ICO" and "K.ICO" are K, "B.ICO"
// is B.
std::optional<QChar> indexLetter(QStringView fileName) {
    const QString name = fileName.toString().trimmed().toUpper();
    if (!name.endsWith(QLatin1String(".ICO"))) {
        return std::nullopt;
    }
    const QString stem = name.chopped(4);
    if (stem == QLatin1String("LA")) {
        return QChar(u'A');
    }
    if (stem == QLatin1String("KA")) {
        return QChar(u'K');
    }
    if (stem.size() == 1 && stem[0] >= u'A' && stem[0] <= u'Z') {
        return stem[0];
    }
    return std::nullopt;
}

QImage blankImage(QSize devicePixels) {
    QImage image(devicePixels, QImage::Format_ARGB32_Premultiplied);
    if (!image.isNull()) {
        image.fill(Qt::transparent);
    }
    return image;
}

void drawSvg(QImage& image, const QString& path) {
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) {
        image = QImage();
        return;
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
}

// The letter is drawn as an outline path centred on its own ink, so every letter sits in the
// middle of its tile whatever the font's side bearings.
void drawLetter(QImage& image, QChar letter) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = mappedFont(QStringLiteral("Arial"), 8, true);
    font.setPixelSize(std::max(1, image.height() * 10 / 16));
    QPainterPath path;
    path.addText(0, 0, font, QString(letter));
    const QRectF ink = path.boundingRect();
    // The tile's lower edge has a gold rule: the letter stands a little above the middle.
    const QPointF centre(image.width() / 2.0, image.height() * 7.2 / 16);
    path.translate(centre - ink.center());
    painter.fillPath(path, letterColour);
}

QImage render(QStringView fileName, QSize devicePixels) {
    QImage image = blankImage(devicePixels);
    if (image.isNull()) {
        return image;
    }
    if (const auto letter = indexLetter(fileName)) {
        drawSvg(image, resourcePath(u"letter-tile"));
        if (!image.isNull()) {
            drawLetter(image, *letter);
        }
        return image;
    }
    drawSvg(image, resourcePath(fileName));
    return image;
}

// Disabled buttons show their icon in grey, half see-through: the shapes keep most of their
// contrast, so the picture still reads, while the missing colour and the paler ink say that
// the button cannot be pressed.
QImage faded(const QImage& image) {
    QImage grey = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const int value = 48 + qGray(line[x]) * 3 / 4;
            line[x] = qRgba(value, value, value, qAlpha(line[x]) * 11 / 20);
        }
    }
    return grey;
}

// Draws the vector source at whatever size and density is asked for, so icons stay sharp on
// high-density screens instead of being scaled up from one bitmap.
class ArtworkIconEngine : public QIconEngine {
public:
    explicit ArtworkIconEngine(QString fileName) : fileName_(std::move(fileName)) {}

    // Asked in device pixels; QIcon marks the density of the result itself.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State /*state*/) override {
        QImage image = render(fileName_, size);
        if (image.isNull()) {
            return {};
        }
        if (mode == QIcon::Disabled) {
            image = faded(image);
        }
        return QPixmap::fromImage(image);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal scale = painter->device()->devicePixelRatioF();
        QPixmap drawn = pixmap((QSizeF(rect.size()) * scale).toSize(), mode, state);
        drawn.setDevicePixelRatio(scale);
        painter->drawPixmap(rect, drawn);
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

    QIconEngine* clone() const override { return new ArtworkIconEngine(fileName_); }

    QString key() const override { return QStringLiteral("shv-artwork"); }

private:
    QString fileName_;
};

} // namespace

bool hasArtwork(QStringView fileName) {
    if (indexLetter(fileName).has_value()) {
        return true;
    }
    return !fileName.trimmed().isEmpty() && QFile::exists(resourcePath(fileName));
}

QIcon artworkIcon(QStringView fileName) {
    if (!hasArtwork(fileName)) {
        return {};
    }
    return QIcon(new ArtworkIconEngine(fileName.toString()));
}

QSize artworkNaturalSize(QStringView fileName) {
    if (indexLetter(fileName).has_value()) {
        return {letterTileSide, letterTileSide};
    }
    if (!hasArtwork(fileName)) {
        return {};
    }
    return QSvgRenderer(resourcePath(fileName)).defaultSize();
}

QPixmap artworkPixmap(QStringView fileName, QSize logicalSize, qreal devicePixelRatio) {
    if (!hasArtwork(fileName) || logicalSize.isEmpty() || devicePixelRatio <= 0) {
        return {};
    }
    const QImage image = render(fileName, (QSizeF(logicalSize) * devicePixelRatio).toSize());
    if (image.isNull()) {
        return {};
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QCursor magnifierPointer() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen != nullptr ? screen->devicePixelRatio() : 1.0;
    const QPixmap pixmap = artworkPixmap(u"magnify.cur", QSize(pointerSide, pointerSide), ratio);
    if (pixmap.isNull()) {
        return QCursor(Qt::CrossCursor);
    }
    return QCursor(pixmap, pointerHotSpot.x(), pointerHotSpot.y());
}

} // namespace shv::platform
