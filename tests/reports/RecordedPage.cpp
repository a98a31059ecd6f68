/*
 * Replays a stored page into a paint device that draws nothing and notes what it is asked to draw.
 * recordPage() sets up the device and a painter; Qt passes each drawing call to the engine, which
 * adds it to the RecordedPage. Tests can then ask for texts and their positions without comparing
 * pixels.
 */
#include "RecordedPage.h"

#include "reports/PageImages.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>
#include <QTextItem>
#include <QTransform>

namespace shv::reports::testing {

namespace {

class RecordingEngine : public QPaintEngine {
public:
    // Claiming all features makes the painter pass its calls on without emulating any, so
    // transforms are left to this engine. The page is held by reference and must outlive it.
    explicit RecordingEngine(RecordedPage& page) : QPaintEngine(AllFeatures), page_(page) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& changed) override {
        if (changed.state() & DirtyTransform) {
            transform_ = changed.transform();
        }
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF& p, const QTextItem& textItem) override {
        // The point arrives in the painter's own coordinates; mapping it gives the position on the
        // page.
        page_.texts.push_back({textItem.text(), transform_.map(p)});
    }
    void drawLines(const QLineF*, int lineCount) override { page_.lines += lineCount; }
    void drawLines(const QLine*, int lineCount) override { page_.lines += lineCount; }
    void drawRects(const QRectF*, int rectCount) override { page_.rectangles += rectCount; }
    void drawRects(const QRect*, int rectCount) override { page_.rectangles += rectCount; }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { ++page_.polygons; }
    void drawPath(const QPainterPath&) override { ++page_.paths; }
    Type type() const override { return User; }

private:
    RecordedPage& page_;
    QTransform transform_;
};

class RecordingDevice : public QPaintDevice {
public:
    explicit RecordingDevice(RecordedPage& page) : engine_(page) {}
    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    // 20000 units at 1000 to the inch are 20 inches, or 508 mm. At this resolution one device unit
    // is a thousandth of an inch, and fonts sized in points scale to match.
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 20000;
        case PdmWidthMM:
        case PdmHeightMM:
            return 508;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 1000;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return 1;
        }
    }

private:
    // Mutable because paintEngine() is const but must return a pointer through which Qt can change
    // the engine.
    mutable RecordingEngine engine_;
};

} // namespace

std::vector<QString> RecordedPage::textList() const {
    std::vector<QString> list;
    for (const DrawnText& text : texts) {
        list.push_back(text.text);
    }
    return list;
}

// The result points into texts, so it is valid only while this page lives and its list is
// unchanged.
const DrawnText* RecordedPage::find(const QString& text) const {
    for (const DrawnText& drawn : texts) {
        if (drawn.text == text) {
            return &drawn;
        }
    }
    return nullptr;
}

RecordedPage recordPage(const QString& file) {
    RecordedPage page;
    RecordingDevice device(page);
    QPainter painter(&device);
    const QSize paper = storedPageSize(file);
    // The target has the paper's own size and starts at 0, 0, so nothing is scaled or moved.
    drawStoredPage(painter, file, QRectF(QPointF(0, 0), QSizeF(paper)));
    painter.end();
    return page;
}

} // namespace shv::reports::testing
