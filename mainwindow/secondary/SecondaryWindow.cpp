/*
 * Builds a modal dialog of fixed size from a table of control declarations, with places and sizes
 * scaled by dialog units. The constructor's order matters: the units are measured from the window
 * font, and the window's size is then computed with the units the control table holds. Windows
 * derived from it pass in their own table and use refuse to turn down a value.
 */
#include "mainwindow/secondary/SecondaryWindow.h"

#include "platform/Artwork.h"
#include "platform/Fonts.h"
#include "platform/MessageBox.h"

namespace shv::mainwindow::secondary {

SecondaryWindow::SecondaryWindow(QWidget* parent, const QString& title, QSize sizeInUnits,
                                 std::vector<platform::ControlDeclaration> declarations,
                                 Qt::WindowFlags flags)
    : QDialog(parent, flags) {
    setWindowTitle(title);
    setWindowIcon(platform::artworkIcon(u"book.ico"));
    setFont(platform::windowFont());
    setModal(true);
    controls_ = std::make_unique<platform::ControlTable>(this, std::move(declarations),
                                                         platform::DialogUnits(font()));
    setSizeInUnits(sizeInUnits);
    // Panels frame what stands on them: they lie below every other control, the first panel
    // lowest, so no frame line is drawn across a text or picture it passes.
    const auto& table = controls_->declarations();
    // Each lower() puts a panel beneath all its siblings, so the walk runs backwards: lowering
    // panels 3, 2 and 1 leaves 1 at the bottom.
    for (auto declared = table.rbegin(); declared != table.rend(); ++declared) {
        if (declared->kind == platform::ControlKind::Panel) {
            controls_->widget(declared->label)->lower();
        }
    }
}

void SecondaryWindow::setSizeInUnits(QSize sizeInUnits) {
    sizeInUnits_ = sizeInUnits;
    setFixedSize(units().size(sizeInUnits));
}

// A null control leaves the focus alone, for a refusal that belongs to no single control.
void SecondaryWindow::refuse(const QString& message, QWidget* control) {
    platform::MessageRequest request;
    request.text = message;
    request.caption = windowTitle();
    request.icon = platform::MessageIcon::Warning;
    request.buttons = platform::ButtonOk;
    request.defaultButton = platform::ButtonOk;
    platform::showMessage(this, request);
    if (control != nullptr) {
        control->setFocus();
    }
}

platform::ControlDeclaration okButton(int fieldNumber, int x, int y, const QString& text) {
    platform::ControlDeclaration declared;
    declared.label = QStringLiteral("?OK");
    declared.fieldNumber = fieldNumber;
    declared.kind = platform::ControlKind::Button;
    // Only the position varies; a window of width w centres the button with x = (w - 30) / 2, so
    // 85 for 200 units.
    declared.place = QRect(x, y, 30, 14);
    declared.text = text;
    declared.flags = platform::DefaultButton;
    return declared;
}

} // namespace shv::mainwindow::secondary
