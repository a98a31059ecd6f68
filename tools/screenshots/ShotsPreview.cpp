// Scenes of the print preview over the demonstration listing of the example collection (one
// page at page width, and the pages as 3 x 2 thumbnails), its two dialogs and the page-range
// dialog.
#include "catalogue/BookRecord.h"
#include "catalogue/CatalogueFile.h"
#include "reports/ReportGlobals.h"
#include "reports/demo/TitleListing.h"
#include "reports/pagerange/PageRange.h"
#include "reports/preview/PreviewDialogs.h"
#include "reports/preview/ReportPreview.h"
#include "reports/run/ReportRun.h"
#include "storage/driver/KeyedDriver.h"
#include "storage/os/OsFile.h"
#include "storage/tree/PhysicalFileRegistry.h"
#include "tools/screenshots/SceneRegistry.h"

#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>

namespace {

using shv::reports::PrintPreviewQueue;
using shv::reports::ReportPreview;
using shv::screenshots::SceneContext;
using shv::screenshots::SceneRegistration;

// Copies of the stored pages of a report run (the run removes its own when it ends); lives as
// long as the preview that shows them (as its child).
class StoredPages : public QObject {
public:
    PrintPreviewQueue queue;
    QTemporaryDir folder;
};

// Runs the demonstration listing over the example collection through the report run, keeping
// the pages its preview step is handed.
void storeExampleListing(const QString& exampleFile, StoredPages& pages) {
    using namespace shv;
    storage::PhysicalFileRegistry registry(storage::os::realFileSystem());
    storage::KeyedDriver driver(registry);
    storage::FileInterface files;
    files.registerDriver("KEYED", driver);
    catalogue::BookRecord MOV;
    storage::DeclaredFile REELVARIUM;
    catalogue::declareReelvarium(REELVARIUM, MOV, exampleFile.toStdString());
    if (!files.open(REELVARIUM, catalogue::kCatalogueOpenMode)) {
        return;
    }
    const reports::ReportProcedure procedure = reports::titleListing();
    reports::ReportRunSteps steps;
    steps.timerInterval = 0;
    steps.askPageRange = [](QWidget*) { return reports::PageRangeChoice{}; };
    steps.preview = [&pages](PrintPreviewQueue& queue, QWidget*) {
        for (std::size_t page = 1; page <= queue.records(); ++page) {
            const QString copy = pages.folder.filePath(QStringLiteral("page%1.pic").arg(page));
            QFile::copy(queue.peek(page)->PRINTPREVIEWIMAGE, copy);
            pages.queue.buffer().PRINTPREVIEWIMAGE = copy;
            pages.queue.add();
        }
        return reports::kResponseCancelled;
    };
    steps.print = [](const PrintPreviewQueue&, QWidget*) {};
    steps.warn = [](int, const QString&, QWidget*) {};
    steps.engineFailed = [](const QString&, QWidget*) {};
    // The catalogue is held open for the run, as the main window holds it.
    reports::REELVARIUM.USED += 1;
    {
        reports::ReportRun run({files, REELVARIUM, MOV, nullptr}, procedure, std::move(steps));
        run.run();
    }
    reports::REELVARIUM.USED -= 1;
    (void)files.close(REELVARIUM);
}

std::unique_ptr<ReportPreview> previewOfExample(const SceneContext& context) {
    auto* pages = new StoredPages;
    storeExampleListing(context.exampleFile(), *pages);
    auto preview = std::make_unique<ReportPreview>(pages->queue);
    pages->setParent(preview.get());
    preview->resize(960, 720);
    preview->show();
    return preview;
}

std::unique_ptr<QWidget> makePageWidth(SceneContext& context) {
    auto preview = previewOfExample(context);
    preview->menuItem(u"?ZOOMPAGEWIDTH")->trigger();
    return preview;
}

std::unique_ptr<QWidget> makeThumbnails(SceneContext& context) {
    auto preview = previewOfExample(context);
    preview->findChild<QSpinBox*>(QStringLiteral("?PAGESACROSS"))->setValue(3);
    preview->findChild<QSpinBox*>(QStringLiteral("?PAGESDOWN"))->setValue(2);
    return preview;
}

const SceneRegistration kPageWidth{"report-preview", "The print preview: one page at page width",
                                   makePageWidth};
const SceneRegistration kThumbnails{"report-preview-thumbnails",
                                    "The print preview: 3 x 2 thumbnails", makeThumbnails};

std::unique_ptr<QWidget> makePageRange(SceneContext&) {
    return std::make_unique<shv::reports::PrintPageWindow>();
}

std::unique_ptr<QWidget> makeJump(SceneContext&) {
    return std::make_unique<shv::reports::JumpWindow>(nullptr, 3, 4);
}

// The display dialog edits these while it is open.
std::int32_t gPagesAcross = 3;
std::int32_t gPagesDown = 2;

std::unique_ptr<QWidget> makeDisplay(SceneContext&) {
    return std::make_unique<shv::reports::SelectWindow>(nullptr, gPagesAcross, gPagesDown);
}

const SceneRegistration kPageRange{"page-range", "The page-range dialog", makePageRange};
const SceneRegistration kJump{"preview-jump", "The preview's jump dialog", makeJump};
const SceneRegistration kDisplay{"preview-display", "The preview's display dialog", makeDisplay};

} // namespace
