/*
 * Runs the page-range dialog and leaves its answer in three globals for the caller to read
 * afterwards. The radio buttons keep ALLPAGES and the entries' enabled state in step, and the
 * Print button copies the typed numbers and marks the run as chosen before closing. Closing by any
 * route ends in done(), which alone turns that state into the globals.
 */
#include "reports/pagerange/PageRange.h"

#include "platform/Artwork.h"
#include "platform/ControlTable.h"
#include "platform/DialogUnits.h"
#include "platform/Fonts.h"
#include "reports/DrivenDialog.h"
#include "reports/pagerange/PageRangeLayout.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QRadioButton>

namespace shv::reports {

std::uint8_t PRINTOK = 0;
std::int32_t PRINTPROPFROM = -1;
std::int32_t PRINTPROPTO = -1;

namespace {

PrintPagesDriver gDriver;

// Trims the text before converting it; an empty, non-numeric or overflowing entry gives 0.
std::int32_t enteredNumber(const QLineEdit* entry) {
    bool ok = false;
    const std::int32_t value = entry->text().trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

PrintPageWindow::PrintPageWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Choose Pages to Print"));
    setWindowIcon(platform::artworkIcon(u"book.ico"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(platform::mappedFont(QStringLiteral("MS Sans Serif"), 8));
    const platform::DialogUnits units(font());
    setFixedSize(units.size(QSize(150, 130)));
    controls_ = std::make_unique<platform::ControlTable>(this, printPageWindowControls(), units);
    allPages_ = controls_->get<QRadioButton>(u"?ALLPAGES");
    range_ = controls_->get<QRadioButton>(u"?RANGE");
    fromPage_ = controls_->get<QLineEdit>(u"?FROMPAGE");
    toPage_ = controls_->get<QLineEdit>(u"?TOPAGE");

    // The starting state is set before the signals are connected, so chooseAllPages(true) is
    // called directly to disable both entries.
    FROMPAGE = 0;
    TOPAGE = 0;
    fromPage_->setText(QString::number(FROMPAGE));
    toPage_->setText(QString::number(TOPAGE));
    allPages_->setChecked(true);
    chooseAllPages(true);
    allPages_->setFocus();

    // toggled also fires for the button being switched off, so each handler acts only when its own
    // button goes on.
    connect(allPages_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            chooseAllPages(true);
        }
    });
    connect(range_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            chooseAllPages(false);
        }
    });
    connect(controls_->get<QAbstractButton>(u"?OK"), &QAbstractButton::clicked, this, [this] {
        FROMPAGE = enteredNumber(fromPage_);
        TOPAGE = enteredNumber(toPage_);
        // Must be set before accept(), which calls done(), where the flag is read.
        printChosen_ = true;
        accept();
    });
    connect(controls_->get<QAbstractButton>(u"?CANCEL"), &QAbstractButton::clicked, this,
            &QDialog::reject);
}

PrintPageWindow::~PrintPageWindow() = default;

void PrintPageWindow::chooseAllPages(bool all) {
    ALLPAGES = all ? 1 : 0;
    fromPage_->setEnabled(!all);
    toPage_->setEnabled(!all);
}

void PrintPageWindow::done(int result) {
    // Every way of closing comes here: Print, Cancel, Escape and the close button.
    if (printChosen_) {
        PRINTOK = 1;
        if (ALLPAGES != 0) {
            PRINTPROPFROM = -1;
            PRINTPROPTO = -1;
        } else {
            PRINTPROPFROM = FROMPAGE;
            PRINTPROPTO = TOPAGE;
        }
    } else {
        // The range globals keep their earlier values here, so read them only when PRINTOK is 1.
        PRINTOK = 0;
    }
    // Comes last because it ends the modal loop: the globals are already set when the caller
    // resumes.
    QDialog::done(result);
}

void PRINTPAGES(QWidget* parent) {
    PrintPageWindow window(parent);
    showDriven(window, gDriver);
}

PrintPagesDriver setPrintPagesDriver(PrintPagesDriver driver) {
    return replaceDriver(gDriver, std::move(driver));
}

} // namespace shv::reports
