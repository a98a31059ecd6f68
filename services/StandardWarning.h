#pragma once

#include "catalogue/OperationError.h"
#include "platform/MessageBox.h"

#include <QString>
#include <optional>

class QWidget;

namespace shv::storage {
class FileInterface;
}

namespace shv::services {

// One warning of the catalogue, ready to show: the box, and whether the program ends after it.
struct Warning {
    platform::MessageRequest box;
    // Text of the "Halt" box when the warning ends the program; empty when it does not.
    QString haltText;
    // The answer after which the program ends; 0 = whatever the answer.
    int haltOnButton = 0;
    // Warnings 34 to 36 give no result (STANDARDWARNING returns 0 for them).
    bool hasResult = true;
};

// The warning `number` (1 to 38) with its texts assembled: `T1` and `T2` (trailing blanks
// removed) and the last error `lastError` (its ERRORTEXT and CURRENTERRORCODE). None for any
// other number.
std::optional<Warning> standardWarning(long number, const QString& T1, const QString& T2,
                                       const catalogue::OperationError& lastError);

// Where a warning is shown and the last error it reports.
struct WarningContext {
    QWidget* parent = nullptr;
    catalogue::OperationError lastError;
};
WarningContext warningContext(const storage::FileInterface& files, QWidget* parent = nullptr);

struct WarningOutcome {
    long result = 0;           // the code of the button pressed (0 when none or no result)
    bool programEnded = false; // the program end ran (its hook returned: stop using the file)
};

// Shows warning `number` and, for warnings 1, 3, 4, 5 and 22 and for warning 2 answered No,
// ends the program after the "Halt" box. A number outside 1 to 38 shows nothing.
WarningOutcome showStandardWarning(const WarningContext& context, long number,
                                   const QString& WARNINGTEXT1 = {},
                                   const QString& WARNINGTEXT2 = {});

// STANDARDWARNING: the same, returning the result only.
long STANDARDWARNING(const WarningContext& context, long number, const QString& WARNINGTEXT1 = {},
                     const QString& WARNINGTEXT2 = {});

} // namespace shv::services
