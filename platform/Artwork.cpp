#include "platform/Artwork.h"

#include <QFile>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <mutex>

// The resources live in a static library: nothing would pull them into a program unless they
// are registered by name (outside any namespace, as Qt requires).
static void registerArtworkResources() {
    Q_INIT_RESOURCE(artwork);
}

namespace shv::platform {

namespace {

// Every picture is compiled in under this prefix, aliased by its lower-case file name.
QString resourcePath(QStringView fileName) {
    static std::once_flag registered;
    std::call_once(registered, registerArtworkResources);
    return QStringLiteral(":/artwork/") + fileName.toString().trimmed().toLower();
}

QImage render(const QString& path, QSize devicePixels) {
    QImage image(devicePixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        return image;
    }
    image.fill(Qt::transparent);
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) {
        return {};
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    return image;
}

// Disabled buttons show their icon faded to grey.
QImage faded(const QImage& image) {
    QImage grey = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const int value = 128 + qGray(line[x]) / 2;
            line[x] = qRgba(value, value, value, qAlpha(line[x]) / 2);
        }
    }
    return grey;
}

// Draws the vector source at whatever size and density is asked for, so icons stay sharp on
// high-density screens instead of being scaled up from one bitmap.
class ArtworkIconEngine : public QIconEngine {
public:
    explicit ArtworkIconEngine(QString path) : path_(std::move(path)) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State /*state*/,
                         qreal scale) override {
        const QSize devicePixels = (QSizeF(size) * scale).toSize();
        QImage image = render(path_, devicePixels);
        if (image.isNull()) {
            return {};
        }
        if (mode == QIcon::Disabled) {
            image = faded(image);
        }
        QPixmap pixmap = QPixmap::fromImage(image);
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal scale = painter->device()->devicePixelRatioF();
        painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, scale));
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

    QIconEngine* clone() const override { return new ArtworkIconEngine(path_); }

    QString key() const override { return QStringLiteral("shv-artwork"); }

private:
    QString path_;
};

} // namespace

bool hasArtwork(QStringView fileName) {
    return !fileName.trimmed().isEmpty() && QFile::exists(resourcePath(fileName));
}

QIcon artworkIcon(QStringView fileName) {
    if (!hasArtwork(fileName)) {
        return {};
    }
    return QIcon(new ArtworkIconEngine(resourcePath(fileName)));
}

QSize artworkNaturalSize(QStringView fileName) {
    if (!hasArtwork(fileName)) {
        return {};
    }
    return QSvgRenderer(resourcePath(fileName)).defaultSize();
}

QPixmap artworkPixmap(QStringView fileName, QSize logicalSize, qreal devicePixelRatio) {
    if (!hasArtwork(fileName) || logicalSize.isEmpty() || devicePixelRatio <= 0) {
        return {};
    }
    const QImage image =
        render(resourcePath(fileName), (QSizeF(logicalSize) * devicePixelRatio).toSize());
    if (image.isNull()) {
        return {};
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

} // namespace shv::platform
