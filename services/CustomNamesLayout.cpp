/*
 * The controls of the field-name dialog are declared here as data, in dialog units, for a control
 * table to build. The labels made by the two small functions are also the keys by which the dialog
 * finds its widgets again, so both sides must go through them. Field numbers give the focus order,
 * and 0 marks a text that takes no part in it.
 */
#include "services/CustomNamesLayout.h"

#include "catalogue/SettingsVariables.h"

#include <QColor>

namespace shv::services {

using platform::ControlDeclaration;
using platform::ControlKind;

namespace {

ControlDeclaration control(ControlKind kind, const QString& label, int fieldNumber, QRect place,
                           const QString& text = {}) {
    ControlDeclaration declared;
    declared.kind = kind;
    declared.label = label;
    declared.fieldNumber = fieldNumber;
    declared.place = place;
    declared.text = text;
    return declared;
}

// Rows of the two columns start at y = 43, one every 16 units.
int rowY(int row) {
    // Nine rows fit: row 0 is at 43 and row 8 at 171, which ends at 181, above the buttons at 199.
    return 43 + 16 * row;
}

} // namespace

QString defaultNameLabel(int n) {
    return QStringLiteral("?DEF%1").arg(n);
}

QString customNameLabel(int n) {
    return QStringLiteral("?FIELD%1").arg(n);
}

std::vector<ControlDeclaration> customNamesLayout() {
    std::vector<ControlDeclaration> declarations;
    ControlDeclaration title = control(ControlKind::String, QStringLiteral("?STRING1"), 0,
                                       {117, 6, 0, 0}, kCustomNamesCaption);
    title.fontFamily = QStringLiteral("Arial");
    title.fontSize = 14;
    title.bold = true;
    title.colour = QColor(0, 0, 128);
    declarations.push_back(title);
    // Both headings appear twice, once over each half of the dialog.
    const QString defaultName = QStringLiteral("Default Name");
    const QString customName = QStringLiteral("Custom Name");
    declarations.push_back(
        control(ControlKind::String, QStringLiteral("?STRING2"), 0, {10, 29, 0, 0}, defaultName));
    declarations.push_back(
        control(ControlKind::String, QStringLiteral("?STRING10"), 0, {195, 29, 0, 0}, defaultName));
    declarations.push_back(
        control(ControlKind::String, QStringLiteral("?STRING22"), 0, {85, 29, 0, 0}, customName));
    declarations.push_back(
        control(ControlKind::String, QStringLiteral("?STRING23"), 0, {272, 29, 0, 0}, customName));
    for (int n = 1; n <= 18; ++n) {
        // On the left the captions span 16 to 76 and the entries start at 81. On the right they
        // span 195 to 255, or to 265 for the wider field 10, and the entries start at 269.
        const bool left = n <= 9;
        // Each half counts its rows from 0, so fields 1 and 10 share the top row and 9 and 18 the
        // bottom one.
        const int y = rowY(left ? n - 1 : n - 10);
        // The default caption is shown as text, as wide as its longest value may be.
        ControlDeclaration shown = control(ControlKind::String, defaultNameLabel(n), 0,
                                           {left ? 16 : 195, y, n == 10 ? 70 : 60, 10});
        declarations.push_back(shown);
        // The entries take the focus in field order: 1 to 18, then the buttons.
        ControlDeclaration entry =
            control(ControlKind::Entry, customNameLabel(n), n, {left ? 81 : 269, y, 60, 10});
        // The limit is checked by the dialog itself, so that a refused character beeps.
        entry.inputLimit = 0;
        // The settings table counts from 0, so its first 18 elements must stay in field order.
        const std::string_view defaultText = catalogue::kCaptionSettings[n - 1].defaultText;
        entry.accessibleName =
            QStringLiteral("Custom name for %1")
                .arg(QString::fromLatin1(defaultText.data(),
                                         static_cast<qsizetype>(defaultText.size())));
        declarations.push_back(entry);
    }
    // The buttons continue the numbering after entry 18.
    declarations.push_back(control(ControlKind::Button, QStringLiteral("?CANCELBUTTON"), 19,
                                   {97, 199, 36, 14}, QStringLiteral("Cancel")));
    declarations.push_back(control(ControlKind::Button, QStringLiteral("?BUTTON3"), 20,
                                   {141, 199, 67, 14}, QStringLiteral("Reset to Defaults")));
    ControlDeclaration ok = control(ControlKind::Button, QStringLiteral("?OKBUTTON"), 21,
                                    {225, 199, 35, 14}, QStringLiteral("OK"));
    ok.flags = platform::DefaultButton;
    declarations.push_back(ok);
    return declarations;
}

} // namespace shv::services
