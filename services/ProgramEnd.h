#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace shv::services {

// How the program ends after a warning that leaves no way to continue: by default the process
// exits with code 0. Tests (and a window that must close its files first) replace it; when the
// replacement returns, the service that ended the program returns to its caller, which must
// stop using the file.
using ProgramEndHook = std::function<void(int exitCode)>;

// Installs `hook` (an empty one restores the default) and returns the previous one.
ProgramEndHook setProgramEndHook(ProgramEndHook hook);

// The program end: a box captioned "Halt" with `haltText` and an OK button, then the hook
// with exit code 0.
void endProgram(QWidget* parent, const QString& haltText);

} // namespace shv::services
