#include "mainwindow/secondary/SecondaryWindow.h"

#include "platform/Artwork.h"
#include "platform/Fonts.h"
#include "platform/MessageBox.h"

namespace shv::mainwindow::secondary {

SecondaryWindow::SecondaryWindow(QWidget* parent, const QString& title, QSize sizeInUnits,
                                 std::vector<platform::ControlSpec> specs, Qt::WindowFlags flags)
    : QDialog(parent, flags) {
    setWindowTitle(title);
    setWindowIcon(platform::artworkIcon(u"book.ico"));
    setFont(platform::windowFont());
    setModal(true);
    controls_ = std::make_unique<platform::ControlTable>(this, std::move(specs),
                                                         platform::DialogUnits(font()));
    setSizeInUnits(sizeInUnits);
    // Panels frame what stands on them: they lie below every other control, the first panel
    // lowest, so no frame line is drawn across a text or picture it passes.
    const auto& table = controls_->specs();
    for (auto spec = table.rbegin(); spec != table.rend(); ++spec) {
        if (spec->kind == platform::ControlKind::Panel) {
            controls_->widget(spec->label)->lower();
        }
    }
}

void SecondaryWindow::setSizeInUnits(QSize sizeInUnits) {
    sizeInUnits_ = sizeInUnits;
    setFixedSize(units().size(sizeInUnits));
}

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

platform::ControlSpec okButton(int fieldNumber, int x, int y, const QString& text) {
    platform::ControlSpec spec;
    spec.label = QStringLiteral("?OK");
    spec.fieldNumber = fieldNumber;
    spec.kind = platform::ControlKind::Button;
    spec.place = QRect(x, y, 30, 14);
    spec.text = text;
    spec.flags = platform::DefaultButton;
    return spec;
}

} // namespace shv::mainwindow::secondary
