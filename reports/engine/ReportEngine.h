#pragma once

#include "catalogue/Decimal.h"
#include "catalogue/Picture.h"
#include "reports/PageImages.h"
#include "reports/engine/ReportLayout.h"
#include "reports/view/BindingScope.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPicture>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <vector>

class QPagedPaintDevice;

namespace shv::reports {

// The report engine: lays bands of a layout out into pages and stores each finished page as
// a vector page image in a temporary folder of its own, listed in a page list.
//
// Detail bands stack from the top of the body; a band that does not fit in what is left of
// the body starts a new page. Bands narrower than half the body are label cells: they fill a
// row of cells side by side before the next row begins below. Header and footer bands sit at
// their page positions on every page. Pages are numbered from 1 over the whole report; only
// the pages from the first to the last page of the range are drawn and stored (-1/-1: all), so
// memory stays flat however long the report is: one page is in memory at a time.
//
// Field values are read from a binding scope when a band is rendered.
class ReportEngine {
public:
    ReportEngine();
    ~ReportEngine();
    ReportEngine(const ReportEngine&) = delete;
    ReportEngine& operator=(const ReportEngine&) = delete;

    // Opens a layout whose fields are read from the scope (both must outlive the engine's use
    // of them). Makes the run's temporary folder; false (with an error text) when it cannot.
    bool open(const ReportLayout& layout, const BindingScope& scope);
    bool isOpen() const { return layout_ != nullptr; }

    // The first and last page to store; -1 and -1 mean all pages. A last page of -1 with a
    // first page means every page from the first.
    void setPageRange(int firstPage, int lastPage);
    // The list that receives the stored pages (owned by the caller).
    void setPageQueue(PrintPreviewQueue* queue) { queue_ = queue; }

    // Renders one detail band of the layout for the scope's current values. False when the
    // layout has no such band or a page could not be stored.
    bool renderBand(const QString& name);
    // Finishes the last page. False when it could not be stored.
    bool finish();

    // Pages laid out so far (stored or not), and the number of the page being filled (0 before
    // the first band).
    int pageCount() const { return pageNumber_; }
    const QString& errorText() const { return error_; }
    QString folder() const;

    // Closes the layout: removes the stored page images and their folder and empties the page
    // list. Also done by the destructor.
    void close();

private:
    struct PreparedItem {
        const ReportItem* item = nullptr;
        std::optional<catalogue::Picture> picture;
        std::optional<BindingScope::Name> name;
        QFont font;
        QFontMetricsF metrics{QFont()};
        std::size_t totalSlot = 0; // Total items: the slot of their running sum
    };
    struct PreparedBand {
        const ReportBand* band = nullptr;
        std::vector<PreparedItem> items;
    };

    PreparedBand prepare(const ReportBand& band);
    bool pageInRange(int page) const;
    bool startPage();
    bool endPage();
    // The band's height for the current values (growing text blocks included).
    int bandHeight(const PreparedBand& band) const;
    void drawBand(const PreparedBand& band, QPoint origin);
    void drawItem(const PreparedItem& prepared, QPoint origin);
    QString itemText(const PreparedItem& prepared) const;
    QString fieldText(const PreparedItem& prepared) const;
    void addToTotals(const QString& bandName);

    const ReportLayout* layout_ = nullptr;
    const BindingScope* scope_ = nullptr;
    std::unique_ptr<QTemporaryDir> folder_;
    PrintPreviewQueue* queue_ = nullptr;
    int firstPage_ = -1;
    int lastPage_ = -1;

    std::optional<PreparedBand> header_;
    std::optional<PreparedBand> footer_;
    std::vector<PreparedBand> details_;
    struct Total {
        QString bandName;
        std::optional<BindingScope::Name> name;
        catalogue::Decimal sum;
    };
    std::vector<Total> totals_;

    // The page being filled.
    int pageNumber_ = 0;
    bool pageOpen_ = false;
    int cursorY_ = 0;      // the top of the next row within the body
    int rowHeight_ = 0;    // the height of the current row of label cells
    int cursorColumn_ = 0; // the next cell of the current row
    QPicture picture_;
    QPainter painter_;
    QString error_;
};

// Writes the stored pages as a PDF file (vector text), one PDF page per stored page at its
// paper size. False with an error text when the file cannot be written.
bool writePdf(const PrintPreviewQueue& pages, const QString& path, QString* error = nullptr);

} // namespace shv::reports
