/*
 * Places report bands on pages, records each page in range as a picture file in a temporary
 * folder, and can replay the listed pages into a PDF. The calls go open, then setPageRange if
 * wanted, renderBand for the bands in print order, and finish, which stores the last page. open
 * keeps pointers to the layout and the scope, so both must outlive the open report. An inactive
 * painter marks a page outside the range: it is counted and measured but not drawn. close deletes
 * the page files, so writePdf has to run before it.
 */
#include "reports/engine/ReportEngine.h"

#include "catalogue/Windows1252.h"
#include "reports/engine/ReportFonts.h"
#include "reports/view/ViewValue.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPdfWriter>
#include <charconv>

namespace shv::reports {

namespace {

// Field values hold Windows-1252 bytes, in which 0xE9 alone is an accented e. Read directly as
// UTF-8 that byte would be invalid, hence the conversion first.
QString fromWindows1252(std::string_view bytes) {
    return QString::fromStdString(catalogue::windows1252ToUtf8(bytes));
}

// The day number a text date field holds as digits; 0 (no date) when it holds none.
std::int32_t dayNumberOf(const ViewValue& value) {
    if (value.kind == ViewValue::Kind::Number) {
        return static_cast<std::int32_t>(value.number.units());
    }
    std::int32_t day = 0;
    const std::string_view text = value.text;
    const auto start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        return 0;
    }
    // from_chars does not skip leading blanks, so the search above does. It stops at the first
    // character that is no digit, so "  76000 " gives 76000; a number too large for 32 bits gives
    // 0.
    const auto [end, fault] = std::from_chars(text.data() + start, text.data() + text.size(), day);
    return fault == std::errc() ? day : 0;
}

// Text that does not parse counts as a default Decimal, so formatting and totals go on without an
// error.
catalogue::Decimal numberOf(const ViewValue& value) {
    if (value.kind == ViewValue::Kind::Number) {
        return value.number;
    }
    const auto parsed = catalogue::Decimal::parse(value.text);
    return parsed.ok() ? parsed.value() : catalogue::Decimal();
}

// The picture decides the conversion, not the kind of the value: a text value can go through a
// number or date picture. The last step assumes a number picture, and std::get throws for another
// alternative, so a new kind needs its own branch before it.
std::string formatThrough(const catalogue::Picture& picture, const ViewValue& value) {
    if (const auto* text = std::get_if<catalogue::TextPicture>(&picture)) {
        return catalogue::formatText(*text, valueText(value));
    }
    if (const auto* date = std::get_if<catalogue::DatePicture>(&picture)) {
        return catalogue::formatDate(*date, dayNumberOf(value));
    }
    return catalogue::formatNumber(std::get<catalogue::NumberPicture>(picture), numberOf(value));
}

// The longest start of a text that fits a width.
QString cutToWidth(const QString& text, qreal width, const QFontMetricsF& metrics) {
    // A binary search: the first low characters are known to fit, and more than high are known not
    // to. With ten characters of 10 units and a width of 45, the tries 5, 2, 3 and 4 leave low at
    // 4.
    qsizetype low = 0;
    qsizetype high = text.size();
    while (low < high) {
        // Rounded up so that the range shrinks at each step. With low 3 and high 4, rounding down
        // would try 3 again without end.
        const qsizetype middle = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(text.left(middle)) <= width) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return text.left(low);
}

// A height no text should reach, so that wrapping is measured by the width alone.
constexpr int kHugeHeight = 1'000'000;

} // namespace

ReportEngine::ReportEngine() = default;

// close() also clears the queue, so a queue given to the engine must still exist at this point.
ReportEngine::~ReportEngine() {
    close();
}

// Does the work that does not depend on the record once per report: fonts, pictures and name
// lookups. A picture that does not parse is left out, and the value then prints as plain text; a
// label not in the scope leaves the item blank. The result points into the layout's bands and
// items.
ReportEngine::PreparedBand ReportEngine::prepare(const ReportBand& band) {
    PreparedBand prepared;
    prepared.band = &band;
    for (const ReportItem& item : band.items) {
        PreparedItem entry;
        entry.item = &item;
        entry.font = reportFont(item.font);
        entry.metrics = QFontMetricsF(entry.font);
        if (!item.picture.empty()) {
            if (auto picture = catalogue::parsePicture(item.picture); picture.ok()) {
                entry.picture = picture.value();
            }
        }
        if (!item.field.empty()) {
            entry.name = scope_->find(item.field);
        }
        if (item.kind == ReportItem::Kind::Total) {
            // An index rather than a pointer, because totals_ may move its elements as it grows.
            // It is taken before the push, so the third total gets slot 2.
            entry.totalSlot = totals_.size();
            totals_.push_back({QString::fromStdString(item.totalOf), entry.name, {}});
        }
        prepared.items.push_back(std::move(entry));
    }
    return prepared;
}

bool ReportEngine::open(const ReportLayout& layout, const BindingScope& scope) {
    close();
    // Held in a local until it proves valid. On failure layout_ stays null, and renderBand then
    // refuses to work.
    auto folder = std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                                  QStringLiteral("/shelvarium-report-XXXXXX"));
    if (!folder->isValid()) {
        error_ =
            QStringLiteral("Cannot make a folder for the report's pages: ") + folder->errorString();
        return false;
    }
    folder_ = std::move(folder);
    layout_ = &layout;
    // The scope must be set and the old totals gone before the bands are prepared, since prepare()
    // looks names up in the one and appends to the other.
    scope_ = &scope;
    error_.clear();
    totals_.clear();
    if (layout.header) {
        header_ = prepare(*layout.header);
    }
    if (layout.footer) {
        footer_ = prepare(*layout.footer);
    }
    details_.reserve(layout.details.size());
    for (const ReportBand& band : layout.details) {
        details_.push_back(prepare(band));
    }
    return true;
}

// Must follow open(), which resets the range through close(). A limit of 0 or less leaves that
// side open: (3, 0) prints from page 3 to the end, and (2, 4) prints pages 2 to 4.
void ReportEngine::setPageRange(int firstPage, int lastPage) {
    firstPage_ = firstPage;
    lastPage_ = lastPage;
}

bool ReportEngine::pageInRange(int page) const {
    if (firstPage_ > 0 && page < firstPage_) {
        return false;
    }
    return lastPage_ <= 0 || page <= lastPage_;
}

QString ReportEngine::folder() const {
    return folder_ ? folder_->path() : QString();
}

// The page is counted and the cursor reset even outside the range, so that page numbers and breaks
// are the same as in a full print.
bool ReportEngine::startPage() {
    ++pageNumber_;
    pageOpen_ = true;
    cursorY_ = 0;
    rowHeight_ = 0;
    cursorColumn_ = 0;
    if (!pageInRange(pageNumber_)) {
        return true;
    }
    picture_ = QPicture();
    if (!painter_.begin(&picture_)) {
        error_ = QStringLiteral("Cannot draw page %1.").arg(pageNumber_);
        return false;
    }
    painter_.setRenderHint(QPainter::TextAntialiasing);
    // Both bands are drawn before the page's first detail band, so their fields show the values in
    // the scope at that moment.
    if (header_) {
        drawBand(*header_, header_->band->place.topLeft());
    }
    if (footer_) {
        drawBand(*footer_, footer_->band->place.topLeft());
    }
    return true;
}

bool ReportEngine::endPage() {
    pageOpen_ = false;
    if (!painter_.isActive()) {
        return true;
    }
    // The recording is complete only after end(), so this must come before the picture is stored.
    painter_.end();
    // The number is padded to six digits, as in page-000012.pic, which keeps the files in page
    // order when sorted by name.
    const QString file =
        folder_->filePath(QStringLiteral("page-%1.pic").arg(pageNumber_, 6, 10, QLatin1Char('0')));
    const bool stored = storePage(picture_, layout_->paper, file);
    picture_ = QPicture();
    if (!stored) {
        error_ = QStringLiteral("Cannot store page %1 in %2.").arg(pageNumber_).arg(folder());
        return false;
    }
    // A page is listed only after its file has been stored, so the queue gains no entry for a page
    // that failed.
    if (queue_ != nullptr) {
        queue_->buffer().PRINTPREVIEWIMAGE = file;
        if (queue_->add() != catalogue::QueueStatus::Ok) {
            error_ = QStringLiteral("Not enough memory to list page %1.").arg(pageNumber_);
            return false;
        }
    }
    return true;
}

// Adds the current record's value to the totals tied to this band. If an addition fails, the total
// keeps its former sum. Sums run through the whole report, not per page.
void ReportEngine::addToTotals(const QString& bandName) {
    for (Total& total : totals_) {
        if (total.bandName != bandName || !total.name) {
            continue;
        }
        if (auto sum = add(total.sum, numberOf(scope_->value(*total.name))); sum.ok()) {
            total.sum = sum.value();
        }
    }
}

bool ReportEngine::renderBand(const QString& name) {
    if (layout_ == nullptr) {
        error_ = QStringLiteral("No report layout is open.");
        return false;
    }
    const PreparedBand* band = nullptr;
    for (const PreparedBand& candidate : details_) {
        if (candidate.band->name == name) {
            band = &candidate;
            break;
        }
    }
    if (band == nullptr) {
        error_ = QStringLiteral("The layout has no band %1.").arg(name);
        return false;
    }
    // Counted before the range is checked, so bands that are no longer placed still enter the
    // totals.
    addToTotals(name);
    // Past the last page of the range nothing more is stored, so nothing needs placing.
    if (lastPage_ > 0 && pageNumber_ > lastPage_) {
        return true;
    }
    const QRect& body = layout_->body;
    const QRect& place = band->band->place;
    const int cellWidth = place.width() > 0 ? place.width() : body.width();
    // Bands at most half as wide as the body stand side by side. In a body of 6000, a width of
    // 2900 gives 2 columns and 3001 gives 1.
    const int columns = cellWidth * 2 <= body.width() ? body.width() / cellWidth : 1;
    // Measured anew for each call, since a text block's height depends on the current record.
    const int height = bandHeight(*band);

    if (!pageOpen_ && !startPage()) {
        return false;
    }
    // With two columns the third band finds the column at 2 and opens a row. On a fresh page
    // rowHeight_ is 0, so the first band stays at the top.
    if (cursorColumn_ >= columns || columns == 1) {
        // A new row (for full-width bands every band is a row of its own).
        cursorY_ += rowHeight_;
        rowHeight_ = 0;
        cursorColumn_ = 0;
    }
    // A band that does not fit starts a page, unless the page is still empty (a band taller
    // than the whole body is cut at the body's end rather than pushing pages forever).
    if (cursorY_ + place.y() + height > body.height() && (cursorY_ > 0 || rowHeight_ > 0)) {
        if (!endPage()) {
            return false;
        }
        // For a range ending at 2, the number becomes 3 once page 2 is stored, and later calls
        // return early. pageOpen_ is already false, so finish() does not store a page twice.
        if (lastPage_ > 0 && pageNumber_ >= lastPage_) {
            pageNumber_ += 1; // the page this band would start lies past the range
            return true;
        }
        if (!startPage()) {
            return false;
        }
    }
    const QPoint origin(body.x() + place.x() + cursorColumn_ * cellWidth,
                        body.y() + place.y() + cursorY_);
    if (painter_.isActive()) {
        if (cursorY_ + place.y() + height > body.height()) {
            // Taller than the whole body: cut at the body's end.
            painter_.save();
            // The clip is bounded by save and restore; left in place, it would also cut the bands
            // drawn afterwards.
            painter_.setClipRect(body);
            drawBand(*band, origin);
            painter_.restore();
        } else {
            drawBand(*band, origin);
        }
    }
    // A row is as tall as its tallest band: 230 beside 400 gives 400. This runs without a painter
    // too, so skipped pages break where printed ones would.
    rowHeight_ = std::max(rowHeight_, place.y() + height);
    ++cursorColumn_;
    return true;
}

// Stores the page still being filled, which no other call does at the end of a run. With no page
// open the result tells whether an error was recorded, so a run without bands succeeds.
bool ReportEngine::finish() {
    if (pageOpen_) {
        return endPage();
    }
    return error_.isEmpty();
}

// The queue is cleared because its entries name files in the folder about to be removed. error_ is
// left alone, so the message can still be read afterwards.
void ReportEngine::close() {
    if (painter_.isActive()) {
        painter_.end();
    }
    if (queue_ != nullptr) {
        queue_->clear();
    }
    folder_.reset(); // removes the folder and every page image in it
    layout_ = nullptr;
    header_.reset();
    footer_.reset();
    details_.clear();
    totals_.clear();
    pageNumber_ = 0;
    pageOpen_ = false;
    firstPage_ = lastPage_ = -1;
}

// For example, a band declared 240 high with a text block at 263 that needs 500 becomes 763 high,
// while other items do not stretch a declared height.
int ReportEngine::bandHeight(const PreparedBand& band) const {
    // A band keeps its declared height; a growing text block makes it taller to hold the
    // text. A band declared without height takes the height its items need.
    const bool natural = band.band->place.height() == 0;
    int height = band.band->place.height();
    for (const PreparedItem& prepared : band.items) {
        const ReportItem& item = *prepared.item;
        if (item.kind == ReportItem::Kind::TextBlock) {
            const QString text = itemText(prepared);
            int needed = 0;
            if (!text.isEmpty()) {
                needed = qCeil(prepared.metrics
                                   .boundingRect(QRectF(0, 0, item.place.width(), kHugeHeight),
                                                 Qt::TextWordWrap, text)
                                   .height());
            }
            height = std::max(height, item.place.y() + std::max(item.place.height(), needed));
        } else if (natural) {
            int itemHeight = item.place.height();
            // A level line has height 0, so its thickness counts instead: at 9 with width 2 it
            // needs 11 units.
            if (item.kind == ReportItem::Kind::Line) {
                itemHeight = std::max(itemHeight, item.lineWidth);
            } else if (itemHeight == 0) {
                itemHeight = qCeil(prepared.metrics.height());
            }
            height = std::max(height, item.place.y() + itemHeight);
        }
    }
    return height;
}

// Items are drawn in layout order, so a later one covers an earlier one where they overlap.
void ReportEngine::drawBand(const PreparedBand& band, QPoint origin) {
    const QPoint contents = origin + band.band->contentOffset;
    for (const PreparedItem& prepared : band.items) {
        drawItem(prepared, contents);
    }
}

QString ReportEngine::fieldText(const PreparedItem& prepared) const {
    if (!prepared.name) {
        return {};
    }
    const ViewValue value = scope_->value(*prepared.name);
    if (prepared.picture) {
        return fromWindows1252(formatThrough(*prepared.picture, value));
    }
    return fromWindows1252(valueText(value));
}

// Both measuring and drawing take their text from here, so the height reserved for a block belongs
// to the text that is drawn.
QString ReportEngine::itemText(const PreparedItem& prepared) const {
    const ReportItem& item = *prepared.item;
    switch (item.kind) {
    case ReportItem::Kind::Text:
        return item.text;
    case ReportItem::Kind::Field:
        return fieldText(prepared);
    case ReportItem::Kind::TextBlock: {
        QString text = fieldText(prepared);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return text;
    }
    case ReportItem::Kind::Total: {
        const catalogue::Decimal& sum = totals_[prepared.totalSlot].sum;
        if (prepared.picture) {
            return fromWindows1252(formatThrough(*prepared.picture, ViewValue::ofNumber(sum)));
        }
        return QString::fromStdString(numberText(sum));
    }
    case ReportItem::Kind::PageNumber: {
        const auto page = catalogue::Decimal::fromUnits(pageNumber_, 0).value();
        if (prepared.picture) {
            return fromWindows1252(formatThrough(*prepared.picture, ViewValue::ofNumber(page)));
        }
        return QString::number(pageNumber_);
    }
    default:
        return {};
    }
}

void ReportEngine::drawItem(const PreparedItem& prepared, QPoint origin) {
    const ReportItem& item = *prepared.item;
    const QRect place = item.place.translated(origin);
    switch (item.kind) {
    case ReportItem::Kind::Line: {
        QPen pen(item.font.colour);
        pen.setWidth(item.lineWidth);
        // Qt's default square cap would lengthen a thick line by half its width at both ends.
        pen.setCapStyle(Qt::FlatCap);
        painter_.setPen(pen);
        // The end is computed from the width because QRect's right edge lies one unit short of
        // left plus width.
        painter_.drawLine(place.topLeft(),
                          place.topLeft() + QPoint(item.place.width(), item.place.height()));
        return;
    }
    case ReportItem::Kind::Box: {
        QPen pen(item.font.colour);
        pen.setWidth(item.lineWidth);
        painter_.setPen(pen);
        painter_.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
        painter_.drawRect(place);
        // The brush is put back so that the fill does not carry over to shapes drawn later.
        painter_.setBrush(Qt::NoBrush);
        return;
    }
    case ReportItem::Kind::Picture:
        if (!item.image.isNull()) {
            painter_.drawImage(QRectF(place), item.image);
        }
        return;
    default:
        break;
    }
    const QString text = itemText(prepared);
    if (text.isEmpty()) {
        return;
    }
    painter_.setFont(prepared.font);
    painter_.setPen(item.font.colour);
    const QFontMetricsF& metrics = prepared.metrics;
    if (item.kind == ReportItem::Kind::TextBlock) {
        // The same measurement as in bandHeight(); changing one alone would let the text outgrow
        // its band.
        const QRectF needed =
            metrics.boundingRect(QRectF(0, 0, place.width(), kHugeHeight), Qt::TextWordWrap, text);
        const QRectF area(place.x(), place.y(), place.width(),
                          std::max<qreal>(place.height(), needed.height()));
        painter_.drawText(area, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
        return;
    }
    // One line: cut to the item's width when it has one, placed by its alignment.
    const qreal natural = metrics.horizontalAdvance(text);
    const qreal width = place.width() > 0 ? place.width() : natural;
    QString shown = text;
    qreal advance = natural;
    // The half unit of slack keeps rounding from costing a text its last character: 375.3 in a
    // width of 375 is printed whole.
    if (natural > width + 0.5) {
        shown = cutToWidth(text, width, metrics);
        advance = metrics.horizontalAdvance(shown);
    }
    qreal x = place.x();
    if (item.alignment & Qt::AlignRight) {
        // A page number 60 wide in a place at 5552 with width 375 starts at 5552 + 375 - 60 =
        // 5867. A cut text uses its new, shorter advance.
        x = place.x() + width - advance;
    } else if (item.alignment & Qt::AlignHCenter) {
        x = place.x() + (width - advance) / 2;
    }
    // drawText at a point expects the baseline, so the ascent is added to the item's top edge.
    painter_.drawText(QPointF(x, place.y() + metrics.ascent()), shown);
}

// The paper size comes from the first listed page and is set once for the document; without a
// usable size the writer keeps its default. Margins are zero because the stored positions already
// count from the page's edge. The page files must still exist, so the engine has to stay open
// until this returns.
bool writePdf(const PrintPreviewQueue& pages, const QString& path, QString* error) {
    QPdfWriter writer(path);
    if (pages.records() > 0) {
        const QSize paper = storedPageSize(pages.peek(1)->PRINTPREVIEWIMAGE);
        if (!paper.isEmpty()) {
            writer.setPageSize(QPageSize(QSizeF(paper) / kUnitsPerInch, QPageSize::Inch));
        }
    }
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(1200);
    writer.setCreator(QStringLiteral("Shelvarium"));
    if (!drawStoredPages(pages, writer)) {
        if (error != nullptr) {
            *error = QStringLiteral("Cannot write %1.").arg(path);
        }
        return false;
    }
    return true;
}

} // namespace shv::reports
