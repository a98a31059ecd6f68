#pragma once

#include "catalogue/FixedString.h"
#include "mainwindow/secondary/SecondaryWindow.h"

#include <cstdint>

namespace shv::mainwindow::secondary {

// The find dialog (GETFINDSTRING), "Find Matching Entries": the text to find (at most 20
// typed characters, picture s20, although FINDSTRING holds 30) and whether letter case is
// ignored. It opens with the values of the previous find.
//
// The find command of the main window calls
//     FindDialog::run(this, FINDSTRING, IGNORECASE);
// and stops when FINDSTRING is blank afterwards. OK and the close box keep both values and
// return true; Cancel and Escape blank FINDSTRING and return false.
class FindDialog : public SecondaryWindow {
    Q_OBJECT

public:
    static bool run(QWidget* parent, catalogue::FixedString<30>& FINDSTRING,
                    std::uint8_t& IGNORECASE);

    FindDialog(QWidget* parent, catalogue::FixedString<30>& FINDSTRING, std::uint8_t& IGNORECASE);

    // OK: keeps the values.
    void accept() override;
    // Cancel: blanks FINDSTRING.
    void cancel();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    catalogue::FixedString<30>& FINDSTRING;
    std::uint8_t& IGNORECASE;
};

} // namespace shv::mainwindow::secondary
