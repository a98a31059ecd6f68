#include "mainwindow/menus/FindCommand.h"

#include "mainwindow/secondary/FindDialog.h"

#include <QApplication>
#include <QCursor>

namespace shv::mainwindow::menus {

namespace {

// The busy cursor while it lives.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

void REELFIND(const MenuContext& context, FindProgressWindow::Timing timing) {
    catalogue::FixedString<30> FINDSTRING(context.catalogue.FINDSTRING());
    std::uint8_t IGNORECASE = context.catalogue.IGNORECASE() ? 1 : 0;
    (void)secondary::FindDialog::run(context.window, FINDSTRING, IGNORECASE);
    // A blank text is kept too (the catalogue then finds nothing), so that the next dialog
    // opens empty after a cancel.
    const BusyCursor busy;
    FindProgressWindow progress(context.window, timing);
    catalogue::FindProgress report;
    report.every = timing.recordsPerReport;
    report.report = [&progress](std::size_t done, std::size_t total) {
        return progress.reached(done, total);
    };
    context.change(
        [&] { (void)context.catalogue.find(FINDSTRING.text(), IGNORECASE == 1, report); });
}

} // namespace shv::mainwindow::menus
