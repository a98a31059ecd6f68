#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <memory>

class QSpinBox;

namespace shv::platform {
class ControlTable;
}

namespace shv::reports {

// The modal pieces the preview opens: its jump and display dialogs and the zoom pop-up menu.
// Tests replace them with a presenter that answers at once, so no modal loop runs.
class PreviewPresenter {
public:
    virtual ~PreviewPresenter() = default;
    // The page to go to: the chosen one after OK, currentPage after Cancel.
    virtual std::int32_t jumpToPage(QWidget* parent, std::int32_t currentPage,
                                    std::int32_t totalPages) = 0;
    // Edits the two values in place.
    virtual void selectDisplay(QWidget* parent, std::int32_t& pagesAcross,
                               std::int32_t& pagesDown) = 0;
    // Shows a menu written as text (see PopupMenuText.h) at a screen position; the number of
    // the chosen item, 0 when it closed without a choice.
    virtual int popupMenu(QWidget* parent, const QString& menuText, QPoint globalPosition) = 0;
};

// nullptr = the real dialogs and menus. Returns the previous presenter.
PreviewPresenter* setPreviewPresenter(PreviewPresenter* presenter);

namespace PREVIEW {
// The jump dialog: returns the page to go to.
std::int32_t JUMPTOPAGE(QWidget* parent, std::int32_t INPUT_CURRENTPAGE,
                        std::int32_t INPUT_TOTALPAGES);
// The display dialog: edits the caller's grid directly.
void SELECTDISPLAY(QWidget* parent, std::int32_t& INPUT_PAGESACROSS, std::int32_t& INPUT_PAGESDOWN);
} // namespace PREVIEW

// Shows a text-written menu at a screen position through the presenter or a real menu.
int showPopupMenu(QWidget* parent, const QString& menuText, QPoint globalPosition);

// The jump dialog, "Jump to a Report Page".
class JumpWindow : public QDialog {
    Q_OBJECT

public:
    JumpWindow(QWidget* parent, std::int32_t currentPage, std::int32_t totalPages);
    ~JumpWindow() override;

    // The page chosen: the spin box's value after OK, the page given otherwise.
    std::int32_t chosenPage() const { return result_; }
    platform::ControlTable& controls() { return *controls_; }

private:
    std::unique_ptr<platform::ControlTable> controls_;
    QSpinBox* page_ = nullptr;
    std::int32_t result_;
};

// The display dialog, "Change the Report Display": its spin boxes edit the two variables
// given, which must outlive it.
class SelectWindow : public QDialog {
    Q_OBJECT

public:
    SelectWindow(QWidget* parent, std::int32_t& pagesAcross, std::int32_t& pagesDown);
    ~SelectWindow() override;

    platform::ControlTable& controls() { return *controls_; }

private:
    std::unique_ptr<platform::ControlTable> controls_;
};

} // namespace shv::reports
