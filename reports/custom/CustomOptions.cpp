#include "reports/custom/CustomOptions.h"

#include "catalogue/CatalogueFile.h"
#include "catalogue/Windows1252.h"
#include "platform/Artwork.h"
#include "platform/ControlTable.h"
#include "platform/DialogUnits.h"
#include "platform/Fonts.h"
#include "platform/StoredTextValidator.h"
#include "reports/DrivenDialog.h"
#include "reports/custom/CustomOptionsLayout.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace shv::reports {

namespace {

CustomOptionsDriver gDriver;

QString shown(std::string_view bytes) {
    return QString::fromStdString(catalogue::windows1252ToUtf8(bytes));
}

// The stored form of a combo's text; the guard below lets only such text in.
std::string stored(const QComboBox* combo) {
    const auto bytes = catalogue::utf8ToWindows1252(combo->currentText().toStdString());
    return bytes.ok() ? bytes.value() : std::string();
}

// Lets into the combo only text its variable can store.
void guard(QComboBox* combo, int limit) {
    combo->lineEdit()->setValidator(new platform::StoredTextValidator(limit, combo));
}

// The print flag of a check box, by its label.
std::uint8_t* flagOf(CustomReportChoices& choices, QStringView label) {
    struct Flag {
        const char16_t* label;
        std::uint8_t CustomReportChoices::*flag;
    };
    static constexpr Flag kFlags[] = {
        {u"?PRINTTITLE", &CustomReportChoices::PRINTTITLE},
        {u"?PRINTAUTHOR", &CustomReportChoices::PRINTAUTHOR},
        {u"?PRINTLOCATION", &CustomReportChoices::PRINTLOCATION},
        {u"?PRINTEDITION", &CustomReportChoices::PRINTEDITION},
        {u"?PRINTCATEGORY", &CustomReportChoices::PRINTCATEGORY},
        {u"?PRINTREVIEW", &CustomReportChoices::PRINTREVIEW},
        {u"?PRINTRATING", &CustomReportChoices::PRINTRATING},
        {u"?PRINTISBN", &CustomReportChoices::PRINTISBN},
        {u"?PRINTCONDITION", &CustomReportChoices::PRINTCONDITION},
        {u"?PRINTPUBLISHER", &CustomReportChoices::PRINTPUBLISHER},
        {u"?PRINTLENGTH", &CustomReportChoices::PRINTLENGTH},
        {u"?PRINTVALUE", &CustomReportChoices::PRINTVALUE},
        {u"?PRINTCOPYDATE", &CustomReportChoices::PRINTCOPYDATE},
        {u"?PRINTPRINTDATE", &CustomReportChoices::PRINTPRINTDATE},
        {u"?PRINTCUSTOM1", &CustomReportChoices::PRINTCUSTOM1},
        {u"?PRINTCUSTOM2", &CustomReportChoices::PRINTCUSTOM2},
        {u"?PRINTBIGREVIEW", &CustomReportChoices::PRINTBIGREVIEW},
    };
    for (const Flag& entry : kFlags) {
        if (label == QStringView(entry.label)) {
            return &(choices.*entry.flag);
        }
    }
    return nullptr;
}

template <class Each> void forEachCheck(Each&& each) {
    for (const PrintCheck& check : kPrintChecks) {
        each(QString::fromLatin1(check.label));
    }
    each(QStringLiteral("?PRINTBIGREVIEW"));
}

} // namespace

CustomOptionsWindow::CustomOptionsWindow(CustomOptionsContext& context,
                                         CustomReportChoices& choices)
    : QDialog(context.catalogue.parent), context_(context), choices_(choices) {
    setWindowTitle(QStringLiteral("Set Custom Report Options"));
    setWindowIcon(platform::artworkIcon(u"book.ico"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(platform::windowFont());
    const platform::DialogUnits units(font());
    setFixedSize(units.size(kCustomOptionsSize));
    controls_ = std::make_unique<platform::ControlTable>(
        this, customOptionsControls(context_.captions), units);
    key_ = controls_->get<QComboBox>(u"?CUSTOMKEY");
    low_ = controls_->get<QComboBox>(u"?RANGELOW");
    high_ = controls_->get<QComboBox>(u"?RANGEHIGH");
    guard(key_, 40);
    guard(low_, 100);
    guard(high_, 100);

    // 1. A fresh start: not cancelled, an empty range; the fields and the sort field as the
    // user left them.
    choices_.CANCELPRINT = 0;
    choices_.RANGELOW.clear();
    choices_.RANGEHIGH.clear();
    forEachCheck([this](const QString& label) {
        controls_->get<QCheckBox>(label)->setChecked(*flagOf(choices_, label) != 0);
    });
    {
        const QSignalBlocker quiet(key_);
        for (const std::string& name : context_.FIELDQUEUE) {
            key_->addItem(shown(name));
        }
        key_->setEditText(shown(choices_.CUSTOMKEY));
    }
    low_->setEditText(QString());
    high_->setEditText(QString());

    // 2. Every change of the sort field rebuilds the range lists; the sort field the user left
    // last time offers its values at once.
    connect(key_, &QComboBox::currentTextChanged, this, [this] { rebuildCustomQueue(); });
    if (!choices_.CUSTOMKEY.empty()) {
        rebuildCustomQueue();
    }
    connect(controls_->get<QAbstractButton>(u"?PRINT2"), &QAbstractButton::clicked, this,
            [this] { print(); });
    connect(controls_->get<QAbstractButton>(u"?CANCEL"), &QAbstractButton::clicked, this,
            &QDialog::reject);
}

CustomOptionsWindow::~CustomOptionsWindow() = default;

void CustomOptionsWindow::rebuildCustomQueue() {
    ++rebuilds_;
    choices_.CUSTOMKEY = stored(key_);
    // The values depend only on the field the name resolves to: the dialog is modal and the
    // catalogue is open denying writes to others, so nothing can change them while it is
    // shown. Each field's values are read once; typing on in the combo, or choosing a field
    // again, costs no second pass over a large catalogue.
    const auto field = resolveCustomKey(choices_.CUSTOMKEY, context_.captions);
    const int fieldNumber = field ? field->fieldNumber : 0;
    if (fieldNumber == listedField_) {
        return;
    }
    bool failed = false;
    CUSTOMQUEUE_ = fieldNumber == 0 ? std::vector<std::string>() : valuesOf(fieldNumber, failed);
    listedField_ = failed ? -1 : fieldNumber;
    // The lists change, the texts typed into the range boxes stay. One insertion per list, so
    // that a hundred thousand values are not added one model change at a time.
    QStringList items;
    items.reserve(static_cast<qsizetype>(CUSTOMQUEUE_.size()));
    for (const std::string& value : CUSTOMQUEUE_) {
        items.push_back(shown(value));
    }
    for (QComboBox* range : {low_, high_}) {
        const QString typed = range->currentText();
        const QSignalBlocker quiet(range);
        range->clear();
        range->addItems(items);
        range->setEditText(typed);
    }
    if (failed && context_.steps.warn) {
        context_.steps.warn(35, QStringLiteral("Reelvarium"), this);
    }
}

std::vector<std::string> CustomOptionsWindow::valuesOf(int fieldNumber, bool& failed) {
    const auto known = valuesByField_.find(fieldNumber);
    if (known != valuesByField_.end()) {
        return known->second;
    }
    ReportCatalogue& catalogue = context_.catalogue;
    // The main window holds the catalogue open; open it when nothing does.
    if (!catalogue.REELVARIUM.state.has(storage::statebit::kOpen) &&
        !catalogue.files.open(catalogue.REELVARIUM, catalogue::kCatalogueOpenMode).ok()) {
        failed = true;
        return {};
    }
    ++catalogueReads_;
    std::vector<std::string> values =
        customRangeValues(catalogue.files, catalogue.REELVARIUM, catalogue.MOV, choices_.CUSTOMKEY,
                          context_.captions, &failed);
    if (!failed) {
        valuesByField_.emplace(fieldNumber, values);
    }
    return values;
}

void CustomOptionsWindow::takeChoices() {
    forEachCheck([this](const QString& label) {
        *flagOf(choices_, label) = controls_->get<QCheckBox>(label)->isChecked() ? 1 : 0;
    });
    choices_.CUSTOMKEY = stored(key_);
    choices_.RANGELOW = stored(low_);
    choices_.RANGEHIGH = stored(high_);
}

void CustomOptionsWindow::print() {
    // 3. CUSTOMREPORT2 over the choices, then the dialog closes.
    takeChoices();
    printChosen_ = true;
    const ReportProcedure report = customReport(choices_, context_.captions);
    ReportCatalogue catalogue = context_.catalogue;
    catalogue.parent = this;
    ReportRun run(catalogue, report, context_.steps);
    run.run();
    accept();
}

void CustomOptionsWindow::done(int result) {
    // 4. Cancel, Escape and the close box all leave without printing.
    if (!printChosen_) {
        choices_.CANCELPRINT = 1;
    }
    QDialog::done(result);
}

void CUSTOMOPTIONS(CustomOptionsContext& context) {
    CustomOptionsWindow window(context, customChoices());
    showDriven(window, gDriver);
}

CustomOptionsDriver setCustomOptionsDriver(CustomOptionsDriver driver) {
    return replaceDriver(gDriver, std::move(driver));
}

} // namespace shv::reports
