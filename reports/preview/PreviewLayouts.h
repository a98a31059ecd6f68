#pragma once

#include "platform/ControlTable.h"

#include <vector>

namespace shv::reports {

// The controls of the preview and its two dialogs, as data. Places are in dialog units of the
// window's font (MS Sans Serif 10 for all three).

// The preview's tool bar (18 units high): print, exit, zoom and PDF buttons, the page spin box
// and the two thumbnail-grid spin boxes with their prompts.
std::vector<platform::ControlDeclaration> previewToolBarControls();
// The jump dialog: a page spin box with OK and Cancel.
std::vector<platform::ControlDeclaration> jumpWindowControls();
// The display dialog: thumbnails across and down.
std::vector<platform::ControlDeclaration> selectWindowControls();

// The declared family and size of the preview's windows.
inline constexpr const char* kPreviewFontFamily = "MS Sans Serif";
inline constexpr int kPreviewFontSize = 10;

} // namespace shv::reports
