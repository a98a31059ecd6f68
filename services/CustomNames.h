#pragma once

#include "catalogue/SettingsFileSystem.h"
#include "catalogue/SettingsVariables.h"
#include "platform/ControlTable.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <string>

class QLineEdit;

namespace shv::services {

// The field-name dialog CUSTOMNAMES: each book field's default caption beside an entry for the
// caption in use. The entries edit FIELD1 to FIELD18 directly (an entry's text goes into its
// variable when the entry is left), Reset to Defaults copies DEF1 to DEF18 into them, OK writes
// the 22 caption settings to the settings file and Cancel closes without writing.
class CustomNamesDialog : public QDialog {

public:
    CustomNamesDialog(
        QWidget* parent, catalogue::SettingsVariables& settings,
        std::string settingsFile = std::string(catalogue::kSettingsFileName),
        catalogue::SettingsFileSystem& fileSystem = catalogue::realSettingsFileSystem());
    ~CustomNamesDialog() override;

    const platform::ControlTable& controls() const { return *controls_; }

    // Shows every DEF and FIELD value anew.
    void showValues();

protected:
    bool event(QEvent* event) override;

private:
    void acceptEntry(int n);
    void resetToDefaults();
    void writeAndClose();

    catalogue::SettingsVariables& settings_;
    std::string settingsFile_;
    catalogue::SettingsFileSystem& fileSystem_;
    std::unique_ptr<platform::ControlTable> controls_;
    bool leftWindow_ = false;
};

// CUSTOMNAMES: runs the dialog modally on the program's settings until it closes.
void CUSTOMNAMES(QWidget* parent);

// Tests answer the dialog as a user would instead of through a modal loop: with a driver in
// place, CUSTOMNAMES shows the dialog, hands it to the driver and returns when the driver does
// (nullptr: the modal loop again). Returns the driver in place before.
using CustomNamesDriver = std::function<void(CustomNamesDialog& dialog)>;
CustomNamesDriver setCustomNamesDriver(CustomNamesDriver driver);

} // namespace shv::services
