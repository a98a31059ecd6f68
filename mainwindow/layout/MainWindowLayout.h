#pragma once

#include "platform/ControlTable.h"

#include <QSize>
#include <QString>
#include <vector>

namespace shv::mainwindow {

// The main window's design: its controls are placed for a window 429 dialog units wide.
constexpr int kDesignWidth = 429;
// The room the design needs below the menu bar: the sheet ends at 252, with a margin under it.
constexpr int kDesignHeight = 255;

// The picture box ?IMAGE: the refresh sizes it to 60 by 80 units and shows the picture
// unscaled and centred in it.
constexpr QSize kPictureBoxUnits(60, 80);

// Sentinel for a rescaled coordinate that RESOLUTION leaves as it is (a dash in the layout).
constexpr int kKeep = -1;

// How RESOLUTION moves one control when the window is wider than its design.
struct RescaleRule {
    enum class Kind { NotMoved, Place, Button };
    Kind kind = Kind::NotMoved;
    // Kind::Place: the new x, y, width and height before scaling by the factor; kKeep keeps
    // the current value.
    int x = kKeep;
    int y = kKeep;
    int width = kKeep;
    int height = kKeep;
    // Kind::Button: the button's place in the row of eight (0 for ?NEW up to 7).
    int buttonIndex = 0;
};

// One control of the main window: its declaration (label, field number, kind, declared place
// in dialog units, texts, pictures and fonts) and where RESOLUTION puts it.
struct MainWindowControl {
    platform::ControlDeclaration declared;
    RescaleRule rescale;
};

// Every control of the main window P1$WINDOW, in field-number order.
const std::vector<MainWindowControl>& mainWindowControls();

// The declarations alone, as the control table builder takes them.
std::vector<platform::ControlDeclaration> mainWindowControlDeclarations();

// The eight command buttons in the order of the button rule, and the labels of the letter
// buttons A to Z ("?KA" for K), valued 1 to 26 in this order.
const std::vector<QString>& commandButtonLabels();
const std::vector<QString>& letterButtonLabels();

// The caption controls FC1 to FC18 and the entry control of the book field each stands
// beside, by caption number n (index n - 1).
struct CaptionPair {
    int captionNumber;    // n of FCn and FIELDn
    QString captionLabel; // "?FC1"
    QString entryLabel;   // "?MOV:TITLE"
};
const std::vector<CaptionPair>& captionPairs();

} // namespace shv::mainwindow
