#include "services/CustomNames.h"

#include "catalogue/SettingsFile.h"
#include "catalogue/Windows1252.h"
#include "platform/DialogUnits.h"
#include "platform/Fonts.h"
#include "platform/StoredTextValidator.h"
#include "services/CustomNamesLayout.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

namespace shv::services {

namespace {

// Calls use(DEF, FIELD) with the two variables of field n (1 to 18).
template <class Use> void withField(catalogue::SettingsVariables& settings, int n, Use&& use) {
    settings.forEachCaption([&](const catalogue::CaptionSetting& setting, auto& def, auto& field) {
        if (setting.fieldNumber == n) {
            use(def, field);
        }
    });
}

QString shown(std::string_view bytes) {
    return QString::fromStdString(catalogue::windows1252ToUtf8(bytes));
}

} // namespace

CustomNamesDialog::CustomNamesDialog(QWidget* parent, catalogue::SettingsVariables& settings,
                                     std::string settingsFile,
                                     catalogue::SettingsFileSystem& fileSystem)
    : QDialog(parent), settings_(settings), settingsFile_(std::move(settingsFile)),
      fileSystem_(fileSystem) {
    setWindowTitle(kCustomNamesCaption);
    setFont(platform::windowFont());
    const platform::DialogUnits units(font());
    setFixedSize(units.size(kCustomNamesSize));
    controls_ = std::make_unique<platform::ControlTable>(this, customNamesLayout(), units);

    for (int n = 1; n <= 18; ++n) {
        auto* entry = controls_->get<QLineEdit>(customNameLabel(n));
        entry->setValidator(new platform::StoredTextValidator(customNameLimit(n), entry));
        connect(entry, &QLineEdit::editingFinished, this, [this, n] { acceptEntry(n); });
    }
    connect(controls_->get<QPushButton>(u"?BUTTON3"), &QPushButton::clicked, this,
            &CustomNamesDialog::resetToDefaults);
    connect(controls_->get<QPushButton>(u"?OKBUTTON"), &QPushButton::clicked, this,
            &CustomNamesDialog::writeAndClose);
    connect(controls_->get<QPushButton>(u"?CANCELBUTTON"), &QPushButton::clicked, this,
            &CustomNamesDialog::reject);

    showValues();
    controls_->widgetByField(1)->setFocus();
}

CustomNamesDialog::~CustomNamesDialog() {
    // The entry that has the focus reports its editing finished while the dialog's children
    // are torn down, when this object is no longer a whole dialog: nothing is accepted then.
    for (QLineEdit* entry : findChildren<QLineEdit*>()) {
        entry->disconnect(this);
    }
}

void CustomNamesDialog::showValues() {
    for (int n = 1; n <= 18; ++n) {
        withField(settings_, n, [&](const auto& def, const auto& field) {
            controls_->get<QLabel>(defaultNameLabel(n))->setText(shown(def.trimmed()));
            auto* entry = controls_->get<QLineEdit>(customNameLabel(n));
            entry->setText(shown(field.trimmed()));
            entry->setModified(false);
        });
    }
}

bool CustomNamesDialog::event(QEvent* event) {
    // Coming back to the window shows the values anew, in case they changed meanwhile.
    if (event->type() == QEvent::WindowDeactivate) {
        leftWindow_ = true;
    } else if (event->type() == QEvent::WindowActivate && leftWindow_) {
        leftWindow_ = false;
        showValues();
    }
    return QDialog::event(event);
}

void CustomNamesDialog::acceptEntry(int n) {
    const auto* entry = controls_->get<QLineEdit>(customNameLabel(n));
    const auto bytes = catalogue::utf8ToWindows1252(entry->text().toStdString());
    if (!bytes.ok()) {
        return; // the validator lets no such text in
    }
    withField(settings_, n, [&](const auto&, auto& field) { field.assign(bytes.value()); });
}

void CustomNamesDialog::resetToDefaults() {
    for (int n = 1; n <= 18; ++n) {
        withField(settings_, n, [](const auto& def, auto& field) { field.assign(def.trimmed()); });
    }
    showValues();
}

void CustomNamesDialog::writeAndClose() {
    // The entry that has the focus may not have been left yet: what it shows is what is kept.
    for (int n = 1; n <= 18; ++n) {
        acceptEntry(n);
    }
    // A file that cannot be written leaves the captions changed for this run only.
    settings_.forEachCaption(
        [&](const catalogue::CaptionSetting& setting, const auto&, const auto& field) {
            (void)catalogue::writeSetting(setting.section, setting.entry, field.trimmed(),
                                          settingsFile_, fileSystem_);
        });
    accept();
}

namespace {
CustomNamesDriver& customNamesDriver() {
    static CustomNamesDriver driver;
    return driver;
}
} // namespace

CustomNamesDriver setCustomNamesDriver(CustomNamesDriver driver) {
    return std::exchange(customNamesDriver(), std::move(driver));
}

void CUSTOMNAMES(QWidget* parent) {
    CustomNamesDialog dialog(parent, catalogue::settingsVariables());
    if (const CustomNamesDriver& driver = customNamesDriver()) {
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        driver(dialog);
        return;
    }
    dialog.exec();
}

} // namespace shv::services
