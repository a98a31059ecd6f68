/*
 * Opens the preview's modal pieces: the jump dialog, the display dialog and a pop-up menu built
 * from text. Each entry function first asks the installed presenter and builds the real window or
 * menu only when there is none. The jump dialog hands back a page number, while the display dialog
 * writes into the caller's variables as its spin boxes change.
 */
#include "reports/preview/PreviewDialogs.h"

#include "platform/ControlTable.h"
#include "platform/DialogUnits.h"
#include "platform/Fonts.h"
#include "reports/preview/PopupMenuText.h"
#include "reports/preview/PreviewLayouts.h"
#include "reports/preview/SpinClamp.h"

#include <QAbstractButton>
#include <QMenu>
#include <QSpinBox>

namespace shv::reports {

namespace {

// Not owned: an installed presenter must stay alive until it is replaced.
PreviewPresenter* gPresenter = nullptr;

QFont previewFont() {
    return platform::mappedFont(kPreviewFontFamily, kPreviewFontSize);
}

// A fixed-size dialog in the preview's font; its size in dialog units of that font.
void prepareDialog(QDialog* dialog, const QString& caption, QSize unitsSize) {
    dialog->setWindowTitle(caption);
    // The font is set before the size is computed, since the dialog units are taken from the
    // dialog's own font.
    dialog->setFont(previewFont());
    dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    dialog->setFixedSize(platform::DialogUnits(dialog->font()).size(unitsSize));
}

// A spin box of a dialog with its range; typed values beyond it are set to its limits.
QSpinBox* rangedSpin(platform::ControlTable& controls, QStringView label, int minimum, int maximum,
                     int digits) {
    auto* spin = controls.get<QSpinBox>(label);
    clampTypedValues(spin, digits);
    // The upper limit is never below the lower one, so a report of 0 pages still gives the range 1
    // to 1.
    spin->setRange(minimum, std::max(minimum, maximum));
    return spin;
}

} // namespace

PreviewPresenter* setPreviewPresenter(PreviewPresenter* presenter) {
    PreviewPresenter* previous = gPresenter;
    gPresenter = presenter;
    return previous;
}

// result_ starts as the given page and changes only on OK, so Cancel, Escape and the close button
// all return that page.
JumpWindow::JumpWindow(QWidget* parent, std::int32_t currentPage, std::int32_t totalPages)
    : QDialog(parent), result_(currentPage) {
    prepareDialog(this, QStringLiteral("Jump to a Report Page"), QSize(181, 26));
    controls_ = std::make_unique<platform::ControlTable>(this, jumpWindowControls());
    page_ = rangedSpin(*controls_, u"?JUMPPAGE", 1, totalPages, 5);
    // Set after the range, so QSpinBox limits it: page 12 of 10 shows as 10, though Cancel still
    // returns 12.
    page_->setValue(currentPage);
    page_->selectAll();
    page_->setFocus();
    connect(controls_->get<QAbstractButton>(u"?OKBUTTON"), &QAbstractButton::clicked, this, [this] {
        // Takes in text still being typed before value() is read.
        acceptTypedValue(page_);
        result_ = page_->value();
        accept();
    });
    connect(controls_->get<QAbstractButton>(u"?CANCELBUTTON"), &QAbstractButton::clicked, this,
            &QDialog::reject);
}

// Defined here, where ControlTable is a complete type, as the unique_ptr needs in order to delete
// it.
JumpWindow::~JumpWindow() = default;

SelectWindow::SelectWindow(QWidget* parent, std::int32_t& pagesAcross, std::int32_t& pagesDown)
    : QDialog(parent) {
    prepareDialog(this, QStringLiteral("Change the Report Display"), QSize(141, 64));
    controls_ = std::make_unique<platform::ControlTable>(this, selectWindowControls());
    // The spin boxes edit the caller's values as they change.
    const auto bind = [this](QStringView label, std::int32_t& value) {
        QSpinBox* spin = rangedSpin(*controls_, label, 1, 10, 2);
        // The clamped value is written back at once, before the user edits anything: 0 becomes 1
        // and 15 becomes 10.
        spin->setValue(std::clamp<std::int32_t>(value, 1, 10));
        value = spin->value();
        // The capture refers to the caller's variable itself, not to the lambda's parameter, so it
        // stays valid after bind returns. No copy of the old value is kept, so edits stay however
        // the dialog closes.
        connect(spin, &QSpinBox::valueChanged, this, [&value](int chosen) { value = chosen; });
    };
    bind(u"?INPUT:PAGESACROSS", pagesAcross);
    bind(u"?INPUT:PAGESDOWN", pagesDown);
    controls_->widget(u"?INPUT:PAGESACROSS")->setFocus();
    connect(controls_->get<QAbstractButton>(u"?OK"), &QAbstractButton::clicked, this, [this] {
        // A value still being typed counts, as it would on leaving the box.
        for (auto* spin : findChildren<QSpinBox*>()) {
            // A value changed by this reaches the caller through the valueChanged connection
            // before the dialog closes.
            acceptTypedValue(spin);
        }
        accept();
    });
}

SelectWindow::~SelectWindow() = default;

namespace PREVIEW {

std::int32_t JUMPTOPAGE(QWidget* parent, std::int32_t INPUT_CURRENTPAGE,
                        std::int32_t INPUT_TOTALPAGES) {
    if (gPresenter != nullptr) {
        return gPresenter->jumpToPage(parent, INPUT_CURRENTPAGE, INPUT_TOTALPAGES);
    }
    JumpWindow window(parent, INPUT_CURRENTPAGE, INPUT_TOTALPAGES);
    window.exec();
    // The window is still in scope after exec(), so the page can be read whichever way it closed.
    return window.chosenPage();
}

void SELECTDISPLAY(QWidget* parent, std::int32_t& INPUT_PAGESACROSS,
                   std::int32_t& INPUT_PAGESDOWN) {
    if (gPresenter != nullptr) {
        gPresenter->selectDisplay(parent, INPUT_PAGESACROSS, INPUT_PAGESDOWN);
        return;
    }
    // Returns nothing because the window has already written to the two references.
    SelectWindow window(parent, INPUT_PAGESACROSS, INPUT_PAGESDOWN);
    window.exec();
}

} // namespace PREVIEW

int showPopupMenu(QWidget* parent, const QString& menuText, QPoint globalPosition) {
    if (gPresenter != nullptr) {
        return gPresenter->popupMenu(parent, menuText, globalPosition);
    }
    QMenu menu(parent);
    // Counts items only: in the zoom menu No Zoom is 1 and Page Width is 2 despite the separator
    // between them, the numbering zoomModeOfItem expects.
    int number = 0;
    for (const PopupMenuItem& item : parsePopupMenu(menuText)) {
        if (item.separator) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(item.text);
        // Every item is made checkable, since a tick shows only on a checkable action.
        action->setCheckable(true);
        action->setChecked(item.checked);
        action->setData(++number);
    }
    QAction* chosen = menu.exec(globalPosition);
    // exec() gives null when the menu closes without a choice; numbering starts at 1, so 0 cannot
    // be mistaken for an item.
    return chosen == nullptr ? 0 : chosen->data().toInt();
}

} // namespace shv::reports
