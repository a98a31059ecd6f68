#pragma once

#include "platform/ControlTable.h"

#include <vector>

namespace shv::reports {

// The controls of the page-range dialog (150 x 130 dialog units, MS Sans Serif 8).
std::vector<platform::ControlDeclaration> printPageWindowControls();

} // namespace shv::reports
