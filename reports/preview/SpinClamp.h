#pragma once

class QSpinBox;

namespace shv::reports {

// Lets a spin box take any number of up to `digits` digits as typed and, when the typed value
// lies outside the box's range, sets the box to the limit it passed (its upper limit for a
// value above it, its lower limit for one below) once the entry is accepted with Enter or the
// box loses the focus. A plain spin box would refuse such keystrokes or fall back to the old
// value instead. Typed values take effect only when accepted, arrows and wheel at once.
void clampTypedValues(QSpinBox* spin, int digits);

// Takes a value still being typed into such a spin box as if it were accepted now (for a
// dialog's OK button, pressed while the box still has the focus).
void acceptTypedValue(QSpinBox* spin);

} // namespace shv::reports
