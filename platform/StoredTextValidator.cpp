/*
 * Judges an edit by converting it to Windows-1252 and counting the resulting bytes, not the
 * characters of the QString.
 */
#include "platform/StoredTextValidator.h"

#include "catalogue/Windows1252.h"
#include "platform/Sounds.h"

namespace shv::platform {

QValidator::State StoredTextValidator::validate(QString& input, int& /*position*/) const {
    const auto bytes = catalogue::utf8ToWindows1252(input.toStdString());
    if (!bytes.ok() || static_cast<int>(bytes.value().size()) > limit_) {
        beep();
        return Invalid;
    }
    // Intermediate is never returned: text that passes counts as complete.
    return Acceptable;
}

} // namespace shv::platform
