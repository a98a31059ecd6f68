#pragma once

#include "platform/ControlTable.h"
#include "platform/DialogUnits.h"

#include <QColor>
#include <QDialog>
#include <QSize>
#include <memory>
#include <vector>

namespace shv::mainwindow::secondary {

// What every small window of the main window shares: the window font, the icon "book.ico", a
// fixed client size in dialog units, and its controls made from one table of data. The window
// is modal when run with exec(). Closing it with the close box or Escape ends it like its OK
// button; a window with a Cancel button says otherwise by overriding reject().
class SecondaryWindow : public QDialog {
    Q_OBJECT

public:
    const platform::ControlTable& controls() const { return *controls_; }
    const platform::DialogUnits& units() const { return controls_->units(); }
    // The client size in dialog units, as declared (or as set by the window later).
    QSize sizeInUnits() const { return sizeInUnits_; }

    void reject() override { accept(); }

protected:
    SecondaryWindow(QWidget* parent, const QString& title, QSize sizeInUnits,
                    std::vector<platform::ControlDeclaration> declarations,
                    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint |
                                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    platform::ControlTable& controls() { return *controls_; }
    template <class T> T* control(QStringView label) const { return controls_->get<T>(label); }
    void setSizeInUnits(QSize sizeInUnits);
    // Says why a value was not taken (a message box under the window's title) and puts the
    // input focus back on the control that holds it.
    void refuse(const QString& message, QWidget* control);

private:
    QSize sizeInUnits_;
    std::unique_ptr<platform::ControlTable> controls_;
};

// The colours the layouts name.
inline const QColor darkBlue{0, 0, 128};
inline const QColor magenta{255, 0, 255};
inline const QColor red{255, 0, 0};

// The usual OK button of these windows, 30 x 14 units: the place their layouts centre.
platform::ControlDeclaration okButton(int fieldNumber, int x, int y, const QString& text = "OK");

} // namespace shv::mainwindow::secondary
