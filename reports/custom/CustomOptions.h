#pragma once

#include "reports/custom/CustomReport.h"
#include "reports/listings/SortedListings.h"
#include "reports/run/ReportRun.h"

#include <QDialog>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QComboBox;

namespace shv::platform {
class ControlTable;
}

namespace shv::reports {

// What the options dialog works with: the catalogue the report reads (its parent is the
// window that opens the dialog), the user's names of the fields, the sort-field names the
// main window offers (FIELDQUEUE, ascending) and the windows of the report run.
struct CustomOptionsContext {
    ReportCatalogue catalogue;
    FieldCaptions captions;
    std::vector<std::string> FIELDQUEUE; // Windows-1252, as the settings hold them
    ReportRunSteps steps;
};

// The options dialog OPTIONS, "Set Custom Report Options": the fields to print, the field
// that orders the report and the range of its values. Every change of the sort field rebuilds
// the range lists from the catalogue (each value once, ascending). Print runs CUSTOMREPORT2
// and closes the dialog; Cancel (also Escape and the close box) sets CANCELPRINT and closes
// it. The choices are the caller's and keep their values for the next use.
class CustomOptionsWindow : public QDialog {
    Q_OBJECT

public:
    CustomOptionsWindow(CustomOptionsContext& context, CustomReportChoices& choices);
    ~CustomOptionsWindow() override;

    platform::ControlTable& controls() { return *controls_; }

    // The values offered for the range (CUS.QUEUEKEY), Windows-1252.
    const std::vector<std::string>& CUSTOMQUEUE() const { return CUSTOMQUEUE_; }
    // How often the range lists were rebuilt (once per event of the sort-field combo), and how
    // often that took a pass over the catalogue (once per field named).
    int rebuilds() const { return rebuilds_; }
    int catalogueReads() const { return catalogueReads_; }

    void done(int result) override;

private:
    // Empties CUSTOMQUEUE and fills it with the values of the field CUSTOMKEY names.
    void rebuildCustomQueue();
    // The values of a field (its number among the captions), read from the catalogue the first
    // time; `failed` when the catalogue could not be read.
    std::vector<std::string> valuesOf(int fieldNumber, bool& failed);
    // The check boxes and combos into the choices.
    void takeChoices();
    void print();

    CustomOptionsContext& context_;
    CustomReportChoices& choices_;
    std::unique_ptr<platform::ControlTable> controls_;
    QComboBox* key_ = nullptr;
    QComboBox* low_ = nullptr;
    QComboBox* high_ = nullptr;
    std::vector<std::string> CUSTOMQUEUE_;
    int rebuilds_ = 0;
    int catalogueReads_ = 0;
    // The field whose values the range lists hold (0: none, -1: a failed read, tried again).
    int listedField_ = 0;
    std::map<int, std::vector<std::string>> valuesByField_;
    bool printChosen_ = false;
};

// CUSTOMOPTIONS: shows the options dialog modally with the program's choices
// (customChoices()); CANCELPRINT tells the caller whether it was left with Cancel.
void CUSTOMOPTIONS(CustomOptionsContext& context);

// Replaces the dialog's modal loop for tests: the driver is called with the open dialog and
// acts on it as a user would (nullptr = the real loop).
using CustomOptionsDriver = std::function<void(CustomOptionsWindow& window)>;
CustomOptionsDriver setCustomOptionsDriver(CustomOptionsDriver driver);

} // namespace shv::reports
