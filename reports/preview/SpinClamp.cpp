/*
 * Catches a number typed outside a spin box's range and replaces it with the nearer limit before
 * the box reads it. clampTypedValues installs a filter object, owned by the box, that acts on
 * Enter and on loss of focus; acceptTypedValue finds that same object among the box's children and
 * runs it on demand.
 */
#include "reports/preview/SpinClamp.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <algorithm>

namespace shv::reports {

namespace {

class SpinClamp : public QObject {
public:
    explicit SpinClamp(QSpinBox* spin) : QObject(spin), spin_(spin) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut || isEnter(event)) {
            clampTypedText();
        }
        // The event is passed on, so the box still handles the Enter or focus loss itself, now
        // with the corrected text.
        return QObject::eventFilter(watched, event);
    }

private:
    static bool isEnter(const QEvent* event) {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const int key = static_cast<const QKeyEvent*>(event)->key();
        return key == Qt::Key_Return || key == Qt::Key_Enter;
    }

public:
    void clampTypedText() {
        auto* edit = spin_->findChild<QLineEdit*>();
        if (edit == nullptr) {
            return;
        }
        bool ok = false;
        const int typed = edit->text().trimmed().toInt(&ok);
        // With a range of 1 to 10, 7 is left alone and 57 becomes 10; empty text does not parse
        // and is left too.
        if (!ok || (typed >= spin_->minimum() && typed <= spin_->maximum())) {
            return; // the spin box reads it itself
        }
        spin_->setValue(std::clamp(typed, spin_->minimum(), spin_->maximum()));
        // The text must show the limit even when the value was already there.
        edit->setText(spin_->prefix() + QString::number(spin_->value()) + spin_->suffix());
    }

private:
    QSpinBox* spin_;
};

} // namespace

void clampTypedValues(QSpinBox* spin, int digits) {
    spin->setKeyboardTracking(false);
    if (auto* edit = spin->findChild<QLineEdit*>()) {
        const QRegularExpression pattern(QStringLiteral("\\d{0,%1}").arg(std::max(1, digits)));
        edit->setValidator(new QRegularExpressionValidator(pattern, spin));
    }
    spin->installEventFilter(new SpinClamp(spin));
}

void acceptTypedValue(QSpinBox* spin) {
    for (QObject* child : spin->children()) {
        if (auto* clamp = dynamic_cast<SpinClamp*>(child)) {
            clamp->clampTypedText();
        }
    }
    // Comes after the clamping, so the box interprets text already within its range.
    spin->interpretText();
}

} // namespace shv::reports
