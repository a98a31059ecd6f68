#pragma once

#include "platform/ControlTable.h"

#include <QSize>
#include <QString>
#include <vector>

namespace shv::services {

// The field-name dialog: its caption, its client size in dialog units and its controls.
inline const QString kCustomNamesCaption = QStringLiteral("Set Field Names");
constexpr QSize kCustomNamesSize{353, 224};

// The characters the caption of field n (1 to 18) may hold: 15 for the publish date, else 9.
constexpr int customNameLimit(int n) {
    return n == 10 ? 15 : 9;
}

// "?DEF1" ... "?DEF18" and "?FIELD1" ... "?FIELD18".
QString defaultNameLabel(int n);
QString customNameLabel(int n);

// Fields 1 to 9 fill the left half from top to bottom and 10 to 18 the right half, each row the
// default caption beside the entry for the caption in use; the buttons along the bottom.
std::vector<platform::ControlDeclaration> customNamesLayout();

} // namespace shv::services
