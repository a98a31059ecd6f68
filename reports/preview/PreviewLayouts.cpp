/*
 * Builds the control tables of the preview's tool bar and its two dialogs as plain values; no
 * widget is made here. Small helpers each fill one declaration, and the three public functions
 * list the results in field-number order, numbered from 1 in each table. The labels serve as
 * lookup keys: the preview window fetches its buttons and spin boxes by these exact strings, so a
 * label changed here must change there too.
 */
#include "reports/preview/PreviewLayouts.h"

namespace shv::reports {

using platform::ControlDeclaration;
using platform::ControlKind;

namespace {

// Fills the parts that the helpers below share. Text and tip may be left out and are then empty.
ControlDeclaration control(QString label, int field, ControlKind kind, QRect place,
                           QString text = {}, QString tip = {}) {
    ControlDeclaration declared;
    declared.label = std::move(label);
    declared.fieldNumber = field;
    declared.kind = kind;
    declared.place = place;
    declared.text = std::move(text);
    declared.tip = std::move(tip);
    return declared;
}

// The tip serves twice: it is first copied into control() and only then moved into the accessible
// name. Moving it earlier would leave the tip empty.
ControlDeclaration iconButton(QString label, int field, QRect place, QString icon, QString tip) {
    ControlDeclaration declared =
        control(std::move(label), field, ControlKind::Button, place, {}, tip);
    declared.icon = std::move(icon);
    declared.accessibleName = std::move(tip);
    return declared;
}

// The box starts with the text "1", matching the one-page, one-by-one grid state that the preview
// opens with.
ControlDeclaration spin(QString label, int field, QRect place, QString picture, QString tip) {
    ControlDeclaration declared =
        control(std::move(label), field, ControlKind::Spin, place, "1", tip);
    declared.picture = std::move(picture);
    return declared;
}

// Takes and returns the declaration by value, so it can wrap a spin() call inside an initializer
// list.
ControlDeclaration withName(ControlDeclaration declared, QString spoken) {
    declared.accessibleName = std::move(spoken);
    return declared;
}

} // namespace

std::vector<ControlDeclaration> previewToolBarControls() {
    return {
        iconButton("?PRINTBUTTON", 1, {3, 2, 14, 14}, "print.ico", "Print this report"),
        iconButton("?EXITBUTTON", 2, {19, 2, 14, 14}, "exit.ico",
                   "Exit without printing the report"),
        iconButton("?ZOOMBUTTON", 3, {37, 2, 14, 14}, "zoom.ico",
                   "Zoom in on a page of the report"),
        control("?PAGEPROMPT", 4, ControlKind::Prompt, {60, 4, 0, 0}, "&Page:"),
        spin("?CURRENTPAGE", 5, {85, 3, 33, 12}, "n4", "Enter a page number from 1 to 1"),
        control("?ACROSSPROMPT", 6, ControlKind::Prompt, {123, 4, 0, 0}, "&Across:"),
        spin("?PAGESACROSS", 7, {152, 3, 20, 12}, "N2", "Select the number of thumbnails in a row"),
        control("?DOWNPROMPT", 8, ControlKind::Prompt, {177, 4, 0, 0}, "&Down:"),
        spin("?PAGESDOWN", 9, {202, 3, 20, 12}, "n2",
             "Select the number of thumbnails in a column"),
        iconButton("?PDFBUTTON", 10, {230, 2, 14, 14}, "save.ICO",
                   "Save this report as a PDF file"),
    };
}

std::vector<ControlDeclaration> jumpWindowControls() {
    // Built ahead of the list because control() has no parameter for flags.
    ControlDeclaration ok = control("?OKBUTTON", 3, ControlKind::Button, {89, 7, 40, 12}, "OK",
                                    "Jump to the selected page");
    ok.flags = platform::DefaultButton;
    return {
        control("?JUMPPROMPT", 1, ControlKind::Prompt, {5, 8, 0, 0}, "&Page:"),
        spin("?JUMPPAGE", 2, {30, 7, 50, 12}, "n5", "Select a page of the report"),
        ok,
        control("?CANCELBUTTON", 4, ControlKind::Button, {134, 7, 40, 12}, "Cancel",
                "Cancel this selection"),
    };
}

std::vector<ControlDeclaration> selectWindowControls() {
    ControlDeclaration ok = control("?OK", 6, ControlKind::Button, {98, 47, 40, 14}, "OK");
    ok.flags = platform::DefaultButton;
    // The option groups enclose the spin boxes by position only: "Across" spans x 7 to 69 and its
    // box 13 to 63.
    return {
        control("?GROUP1", 1, ControlKind::Option, {3, 2, 135, 43}, "Pages Displayed"),
        control("?GROUP2", 2, ControlKind::Option, {7, 10, 62, 32}, "Across"),
        withName(spin("?INPUT:PAGESACROSS", 3, {13, 22, 50, 12}, "N2", {}), "Pages across"),
        control("?GROUP3", 4, ControlKind::Option, {72, 10, 62, 32}, "Down"),
        withName(spin("?INPUT:PAGESDOWN", 5, {79, 22, 50, 12}, "N2", {}), "Pages down"),
        ok,
    };
}

} // namespace shv::reports
