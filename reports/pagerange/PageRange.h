#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>

class QLineEdit;
class QRadioButton;

namespace shv::platform {
class ControlTable;
}

namespace shv::reports {

// The page range a report run renders, set by the page-range dialog.
// PRINTOK: 1 = print, 0 = the user gave up. PRINTPROPFROM, PRINTPROPTO: first and last page to
// render; -1 and -1 mean all pages.
extern std::uint8_t PRINTOK;
extern std::int32_t PRINTPROPFROM;
extern std::int32_t PRINTPROPTO;

// The page-range dialog, "Choose Pages to Print": all pages or a range from-to, Print or
// Cancel. Its answer goes to the three globals when it closes: Print sets PRINTOK to 1 and the
// range (the entries as typed, not checked against each other or the report), Cancel and
// every other way of closing set PRINTOK to 0.
class PrintPageWindow : public QDialog {
    Q_OBJECT

public:
    explicit PrintPageWindow(QWidget* parent = nullptr);
    ~PrintPageWindow() override;

    platform::ControlTable& controls() { return *controls_; }

    // Locals of the dialog.
    std::uint8_t ALLPAGES = 1;
    std::int32_t FROMPAGE = 0;
    std::int32_t TOPAGE = 0;

    void done(int result) override;

private:
    void chooseAllPages(bool all);

    std::unique_ptr<platform::ControlTable> controls_;
    QRadioButton* allPages_ = nullptr;
    QRadioButton* range_ = nullptr;
    QLineEdit* fromPage_ = nullptr;
    QLineEdit* toPage_ = nullptr;
    bool printChosen_ = false;
};

// Shows the page-range dialog modally and sets PRINTOK, PRINTPROPFROM and PRINTPROPTO.
void PRINTPAGES(QWidget* parent = nullptr);

// Replaces the dialog for tests: the function is called instead of the modal loop with the
// open dialog, and acts on it as a user would before it returns (nullptr = the real loop).
using PrintPagesDriver = std::function<void(PrintPageWindow& window)>;
PrintPagesDriver setPrintPagesDriver(PrintPagesDriver driver);

} // namespace shv::reports
